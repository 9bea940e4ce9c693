#!/usr/bin/env bash
# --help and --version answer and quit, even without a display; a wrong option is refused
# with the usage text.
set -u
program="$1"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
status=0
"$program" --help | grep -q -- "--emulate" || { echo "--help does not describe --emulate"; status=1; }
"$program" --version | grep -qx "JQ5M(NOVA)Ble 1.1.2" || { echo "--version does not name the program and its version"; status=1; }
if "$program" --emulate=7 >/dev/null 2>&1; then echo "--emulate=7 was accepted"; status=1; fi
if "$program" --no-such-option >/dev/null 2>&1; then echo "an unknown option was accepted"; status=1; fi
exit $status
