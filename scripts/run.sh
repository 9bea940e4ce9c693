#!/usr/bin/env bash
# Builds everything and starts the program on the emulated keyboard.
# Extra arguments are passed on (for example --emulate=2 to emulate another model).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh default
bin=build/default/bin
args=("$@")
if ((${#args[@]} == 0)); then args=(--emulate); fi
exec "$bin/jq5m-device-demo" "${args[@]}"
