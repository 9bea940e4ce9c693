#!/usr/bin/env bash
# --help and --version answer and quit, even without a display; a wrong option is refused
# with the usage text; Qt's own options reach Qt; --exit-after-first-paint ends after the paint.
set -u
ulimit -c 0  # the unknown platform below aborts Qt; no core file for that
program="$1"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
status=0
"$program" --help | grep -q -- "--emulate" || { echo "--help does not describe --emulate"; status=1; }
"$program" --version | grep -qx "JQ5M(NOVA)Ble 1.1.2" || { echo "--version does not name the program and its version"; status=1; }
if "$program" --emulate=7 >/dev/null 2>&1; then echo "--emulate=7 was accepted"; status=1; fi
if "$program" --no-such-option >/dev/null 2>&1; then echo "an unknown option was accepted"; status=1; fi
"$program" -display :7 -style fusion --version | grep -qx "JQ5M(NOVA)Ble 1.1.2" || { echo "Qt's -display and -style were not accepted"; status=1; }
# Qt takes -platform: the screenshots come from the platform named on the command line.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
if ! "$program" -platform offscreen -reverse --screenshots "$folder" >/dev/null 2>&1 || [[ ! -s $folder/progress-en-US.png ]]; then
    echo "-platform offscreen -reverse --screenshots made no pictures"; status=1
fi
# Start-up measurements: the main window comes up on the emulated keyboard, is painted, and the
# program says so and ends.
output=$("$program" -platform offscreen --emulate --emulate-state "$folder/keyboard.state" --exit-after-first-paint 2>/dev/null)
if [[ $? -ne 0 || "$output" != "first paint" ]]; then
    echo "--exit-after-first-paint did not end after the first paint: $output"; status=1
fi
if "$program" -platform no-such-platform --screenshots "$folder/other" >/dev/null 2>&1; then
    echo "-platform did not reach Qt (an unknown platform still started)"; status=1
fi
exit $status
