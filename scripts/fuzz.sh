#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (preset "fuzz") and runs each in turn on one core:
#   scripts/fuzz.sh [-t SECONDS] [-n RUNS] [HARNESS...]
# Each harness runs for SECONDS (default 60) or, with -n, for RUNS inputs (a long run: -n 10000000).
# The corpus grows in build/fuzz/corpus/<harness>, seeded from the test fixtures and fuzz/seeds;
# inputs that crash are written to build/fuzz/findings/. At the end a line per harness gives its
# executions and findings. Not part of the test command: fuzzing finds new inputs at random, so it
# runs on demand rather than on every change.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=""
while getopts "t:n:" option; do
    case "$option" in
        t) seconds="$OPTARG" ;;
        n) runs="$OPTARG" ;;
        *) echo "usage: $0 [-t SECONDS] [-n RUNS] [HARNESS...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(xml_document_fuzz firmware_text_fuzz profile_fuzz device_answer_fuzz)

missing=()
for pkg in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 1

seeds() {
    case "$1" in
        xml_document_fuzz) echo tests/config/fixtures/xml/*.pro ;;
        profile_fuzz) echo tests/config/fixtures/*.pro tests/config/fixtures/xml/*.pro ;;
        firmware_text_fuzz) echo fuzz/seeds/firmware/* ;;
        device_answer_fuzz) echo fuzz/seeds/device_answer/* ;;
    esac
}
options() {
    case "$1" in
        # Answers of thousands of reports reach the read bounds; grow to them from the start.
        device_answer_fuzz) echo -max_len=262144 -len_control=0 ;;
        profile_fuzz) echo -max_len=262144 ;;
        *) echo -max_len=16384 ;;
    esac
}

findings=build/fuzz/findings
mkdir -p "$findings"
summary=()
failed=0
for harness in "${harnesses[@]}"; do
    corpus="build/fuzz/corpus/$harness"
    mkdir -p "$corpus"
    # shellcheck disable=SC2046
    cp -n $(seeds "$harness") "$corpus/" 2>/dev/null || true
    limit=(-max_total_time="$seconds")
    [[ -n "$runs" ]] && limit=(-runs="$runs")
    log="build/fuzz/$harness.log"
    if [[ -n "$runs" ]]; then echo "fuzz: $harness ($runs runs)"; else echo "fuzz: $harness ($seconds s)"; fi
    touch "$log.start"
    status=0
    # shellcheck disable=SC2046
    "build/fuzz/bin/$harness" "${limit[@]}" $(options "$harness") -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$findings/$harness-" "$corpus" >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    crashes=$(find "$findings" -name "$harness-*" -newer "$log.start" | wc -l)
    summary+=("$harness: ${executions:-?} executions, $crashes findings, corpus $(find "$corpus" -type f | wc -l) inputs")
    if ((status != 0 || crashes != 0)); then
        failed=1
        tail -40 "$log"
    fi
done
printf 'fuzz: %s\n' "${summary[@]}"
((failed == 0)) || { echo "fuzz: findings in $findings" >&2; exit 1; }
