#!/usr/bin/env bash
# The real program on a virtual X display, driven by mouse clicks: it reads the emulated
# keyboard, writes it back, and leaves through its exit question. Checks the keyboard's state
# file and keeps a screenshot of the window in the artifact folder.
set -u
program="$1"
demo="$2"
artifacts="$3"
for tool in Xvfb xdotool xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
mkdir -p "$artifacts"
xvfb=""
running=""
cleanup() {
    [[ -n "$running" ]] && kill "$running" 2>/dev/null
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && cat "$work/log"; exit 1; }

# A keyboard that already holds something: the device demo writes three keys and colours.
"$demo" --emulate --emulate-state "$work/state" >/dev/null || fail "the demo could not prepare the keyboard"
grep -q '^record 170 00f0030302' "$work/state" || fail "the prepared keyboard has no macro on key 3"

# 1024 pixels high: the window shows at its pictures' own size.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM

"$program" --emulate --emulate-state "$work/state" >"$work/log" 2>&1 &
running=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^JQ5M\(NOVA\)Ble$' | head -n 1)
[[ -n "$main" ]] || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
[[ "$WIDTH" == 1048 ]] || fail "main window is $WIDTH pixels wide"
origin_x=$X
origin_y=$Y

click() { xdotool mousemove --sync $((origin_x + $1)) $((origin_y + $2)) click 1; }

# Answers the next message box: waits for a second visible window, focuses it, presses a key.
answer() {
    local key="$1" box=""
    for _ in $(seq 100); do
        box=$(xdotool search --onlyvisible --name '^JQ5M\(NOVA\)Ble$' 2>/dev/null | grep -v "^$main\$" | head -n 1)
        [[ -n "$box" ]] && break
        sleep 0.1
    done
    [[ -n "$box" ]] || fail "no message box appeared"
    xdotool windowfocus --sync "$box" key "$key"
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^JQ5M\(NOVA\)Ble$' 2>/dev/null | grep -q "^$box\$" || return 0
        sleep 0.1
    done
    fail "the message box did not close"
}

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
editor=$(timeout 20 xdotool search --sync --onlyvisible --name '^按键设置面板$' | head -n 1)
[[ -n "$editor" ]] || fail "no key editor"
eval "$(xdotool getwindowgeometry --shell "$editor")"
[[ "$WIDTH" == 584 ]] || fail "the key editor is $WIDTH pixels wide"
editor_x=$X
editor_y=$Y
click_editor() { xdotool mousemove --sync $((editor_x + $1)) $((editor_y + $2)) click 1; }
click_editor 290 64    # the Multimedia tab
click_editor 113 170   # Play/Pause
xwd -id "$editor" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$artifacts/desktop-session-key-editor.png"
click_editor 407 336   # OK
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^按键设置面板$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^按键设置面板$' >/dev/null 2>&1 && fail "the key editor did not close"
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
