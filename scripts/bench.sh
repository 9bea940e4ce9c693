#!/usr/bin/env bash
# Builds the default preset and runs every benchmark in bench/ on a quiet machine. Each prints
# one line per measure: the figure, the reference it is measured against in the same run, and
# the goal. --quick runs each for a moment only (a smoke run: the figures mean nothing).
#   scripts/bench.sh [--quick] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."

quick=()
build=1
for option in "$@"; do
    case "$option" in
        --quick) quick=(--quick) ;;
        --no-build) build=0 ;;
        *) echo "usage: $0 [--quick] [--no-build]" >&2; exit 2 ;;
    esac
done
((build == 0)) || scripts/setup.sh default >/dev/null

bin=build/default/bin
mapfile -t benches < <(sed -n 's/^[[:space:]]*jq5m_add_bench(\([a-z0-9_]*\).*/\1/p' bench/CMakeLists.txt)
status=0
for bench in "${benches[@]}"; do
    echo "bench: $bench"
    "$bin/$bench" "${quick[@]}" || { echo "bench: $bench failed" >&2; status=1; }
done
exit "$status"
