#!/usr/bin/env bash
# Builds everything and starts the program on the emulated keyboard.
# Extra arguments are passed on (for example --emulate=2 to emulate another model).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh default
bin=build/default/bin
args=("$@")
if ((${#args[@]} == 0)); then args=(--emulate); fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
    # Without a desktop there is no window to show; exercise the keyboard instead and say how
    # to look at the windows.
    echo "run: no display found; running the device demo instead of the windowed program."
    echo "run: '$bin/JQ5M(NOVA)Ble --screenshots FOLDER' renders every window to PNG files."
    exec "$bin/jq5m-device-demo" "${args[@]}"
fi
exec "$bin/JQ5M(NOVA)Ble" "${args[@]}"
