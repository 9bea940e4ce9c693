#!/usr/bin/env bash
# The real program on a virtual X display, driven by mouse clicks: it reads the emulated
# keyboard, writes it back, and leaves through its exit question. Checks the keyboard's state
# file and keeps a screenshot of the window in the artifact folder.
set -u
program="$1"
demo="$2"
artifacts="$3"
source "$(dirname "$0")/x-session.sh"
mkdir -p "$artifacts"

# A keyboard that already holds something: the device demo writes three keys and colours.
"$demo" --emulate --emulate-state "$work/state" >/dev/null || fail "the demo could not prepare the keyboard"
grep -q '^record 170 00f0030302' "$work/state" || fail "the prepared keyboard has no macro on key 3"

start_display xwd xwdtopnm pnmtopng
start_program --emulate --emulate-state "$work/state"
[[ "$main_width" == 1048 ]] || fail "main window is $main_width pixels wide"

click 609 110     # ReadAll: keys and colours from the keyboard
answer Return     # "OK!!"
click 400 110     # WriteKeys: the model, now the keyboard's own, goes back
answer Return     # "OK!!"

# Written back, the keyboard still has the demo's keys: A on key 1 and the macro on key 3.
grep -q '^record 0 00f00101000104' "$work/state" || fail "key 1 lost its code after read and write"
grep -q '^record 170 00f0030302' "$work/state" || fail "the macro on key 3 did not survive"
[[ $(grep -c '^record ' "$work/state") -ge 252 ]] || fail "the keyboard did not receive every key"

xwd -id "$main" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$artifacts/desktop-session.png"
[[ $(stat -c %s "$artifacts/desktop-session.png") -gt 20000 ]] || fail "the screenshot is empty"

# F1 on the shown (no FN) layer becomes Play/Pause: the key editor opens over the main window.
click 314 195     # key 2, F1
editor=$(window_of '^按键设置面板$')
[[ -n "$editor" ]] || fail "no key editor"
eval "$(xdotool getwindowgeometry --shell "$editor")"
[[ "$WIDTH" == 584 ]] || fail "the key editor is $WIDTH pixels wide"
click_editor() { click_in "$editor" "$@"; }
click_editor 290 64    # the Multimedia tab
click_editor 113 170   # Play/Pause
xwd -id "$editor" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$artifacts/desktop-session-key-editor.png"
click_editor 407 336   # OK
closed '^按键设置面板$' || fail "the key editor did not close"
click 400 110     # WriteKeys
answer Return     # "OK!!"
# Slot 1 is key 2 on layer 1 (the no-FN layer): one code, 0x6f (Play/Pause).
grep -q '^record 1 00f0010200016f00' "$work/state" || fail "key 2 is not Play/Pause on the keyboard"

click 979 35      # exit
answer Escape     # "Save configuration file of key??" -> No
for _ in $(seq 100); do kill -0 "$running" 2>/dev/null || break; sleep 0.1; done
kill -0 "$running" 2>/dev/null && fail "the program did not end"
wait "$running"
status=$?
running=""
[[ $status -eq 0 ]] || fail "the program ended with status $status"
echo "desktop session passed; screenshot in $artifacts/desktop-session.png"
