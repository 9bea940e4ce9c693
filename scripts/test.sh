#!/usr/bin/env bash
# Builds and runs every test, then the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the tests with threads (device, facade, operations, main
# window) with ThreadSanitizer. The fault sweeps of every device operation are part of the suite.
# Any failure or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
stage() { echo "test: $1 after $((SECONDS - started)) s"; }

scripts/setup.sh default
ctest --preset default -j "$(nproc)"
stage "default preset passed"

scripts/setup.sh sanitize
ctest --preset sanitize -j "$(nproc)"
stage "sanitize preset passed"

scripts/setup.sh tsan
ctest --preset tsan -j "$(nproc)"
stage "tsan preset passed"
echo "test: all tests passed, also under the sanitizers"
