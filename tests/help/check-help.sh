#!/usr/bin/env bash
# Checks the built help: a real CHM beside the program that holds every page of the plain HTML
# copy in help/, in both languages, and a compiler log without warnings or errors.
# Usage: check-help.sh BIN_DIR [CHMCMD_LOG]
set -euo pipefail

bin=${1:?usage: check-help.sh BIN_DIR [CHMCMD_LOG]}
log=${2:-}
chm="$bin/JQ5M(NOVA)Ble.chm"

fail() {
    echo "check-help: $*" >&2
    exit 1
}

[[ -f $chm ]] || fail "missing $chm"
[[ $(head -c 4 "$chm") == ITSF ]] || fail "$chm does not start with the ITSF signature"
size=$(stat -c %s "$chm")
((size >= 30000)) || fail "$chm is only $size bytes"

for page in index.html en-index.html zh-index.html style.css; do
    [[ -f $bin/help/$page ]] || fail "missing $bin/help/$page"
done
grep -q '编程软件' "$bin/help/zh-index.html" || fail "the Chinese pages have no Chinese text"

# The CHM directory lists every stored file by name, uncompressed.
for file in "$bin"/help/*.html "$bin"/help/style.css; do
    name=/$(basename "$file")
    grep -a -q -F "$name" "$chm" || fail "$chm does not hold $name"
done
for name in '#SYSTEM' JQ5M.hhc JQ5M.hhk; do
    grep -a -q -F "$name" "$chm" || fail "$chm has no $name"
done

if [[ -n $log ]]; then
    [[ -f $log ]] || fail "missing compiler log $log"
    if grep -E 'Warning|Error|exception' "$log"; then
        fail "chmcmd reported problems (see $log)"
    fi
fi

# Where a CHM extractor is installed, unpack the file and compare the pages byte for byte.
extract=$(mktemp -d)
trap 'rm -rf "$extract"' EXIT
unpacked=
if command -v extract_chmLib >/dev/null; then
    extract_chmLib "$chm" "$extract" >/dev/null && unpacked=yes
elif command -v 7z >/dev/null; then
    7z x -y -o"$extract" "$chm" >/dev/null && unpacked=yes
fi
if [[ -n $unpacked ]]; then
    for file in "$bin"/help/*.html "$bin"/help/style.css; do
        cmp -s "$file" "$extract/$(basename "$file")" || fail "$(basename "$file") differs inside $chm"
    done
fi

echo "check-help: $chm ($size bytes) holds every page${unpacked:+, unpacked and compared}"
