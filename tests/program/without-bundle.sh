#!/usr/bin/env bash
# A program folder without the picture bundle: start-up names the bundle and fails.
set -u
program="$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"
output=$("$folder/$(basename "$program")" --emulate --emulate-state "$folder/state" 2>&1)
status=$?
if [[ $status -eq 0 ]]; then echo "start-up without the bundle succeeded"; exit 1; fi
if [[ "$output" != *"JQ5M(NOVA)BleRES.rcc"* ]]; then
    echo "the message does not name the bundle: $output"; exit 1
fi
echo "refused with: $output"
