#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a while (default 60 s each):
#   scripts/fuzz.sh [SECONDS]
# Crashes are written to build/fuzz/findings/. Not part of the test command: fuzzing finds new
# inputs at random, so it runs on demand rather than on every change.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

missing=()
for pkg in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
scripts/setup.sh fuzz

findings=build/fuzz/findings
mkdir -p "$findings"
run() {
    local harness="$1" seeds="$2"
    local corpus="build/fuzz/corpus/$harness"
    mkdir -p "$corpus"
    [[ -n "$seeds" ]] && cp -n $seeds "$corpus/" 2>/dev/null || true
    echo "fuzz: $harness for $seconds s"
    "build/fuzz/bin/$harness" -max_total_time="$seconds" -rss_limit_mb=4096 \
        -artifact_prefix="$findings/$harness-" "$corpus"
}
run profile_fuzz "tests/config/fixtures/*.pro tests/config/fixtures/xml/*.pro"
run device_answer_fuzz ""
echo "fuzz: no crash found"
