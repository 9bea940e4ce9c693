#!/usr/bin/env bash
# Builds and runs every test, then builds and runs the whole suite again with
# AddressSanitizer and UndefinedBehaviorSanitizer. Any failure or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh default
ctest --preset default -j "$(nproc)"

scripts/setup.sh sanitize
ctest --preset sanitize -j "$(nproc)"
echo "test: all tests passed, also under the sanitizers"
