#!/usr/bin/env bash
# The real program on a virtual X display records a macro from typed keys: while recording,
# the keys reach the recorder and no other window; after the recording stops they reach other
# windows again. The macro is written to the emulated keyboard and checked in its state file.
set -u
program="$1"
cli="$2"
# Where this user may read input devices, recording would capture the machine's own keyboards,
# which the display's typed keys never pass through.
for node in /dev/input/event*; do
    [[ -r "$node" ]] && { echo "skipped: $node is readable, so a recording would hold this machine's keyboards"; exit 77; }
done
source "$(dirname "$0")/x-session.sh"
start_display xev

# Another program's window, beside the editor, that logs every key it receives.
xev -name key-listener -geometry 200x100+1050+850 -event keyboard >"$work/listener" 2>&1 &
helpers+=($!)
other=$(window_of '^key-listener$')
[[ -n "$other" ]] || fail "no listening window"
typed_to_other() { xdotool windowfocus --sync "$other" key --delay 120 "$@"; sleep 0.5; }
received() { grep -c "KeyPress event" "$work/listener"; }

start_program --emulate --emulate-state "$work/state"

typed_to_other x
[[ $(received) -eq 1 ]] || fail "the listening window does not receive keys"

click 404 195     # key 4, F3
editor=$(window_of '^按键设置面板$')
[[ -n "$editor" ]] || fail "no key editor"
click_editor() { click_in "$editor" "$@"; sleep 0.3; }
click_editor 134 64    # the Macro tab
click_editor 75 273    # New: a macro, its proposed name open for editing
xdotool windowfocus --sync "$editor" key Return   # keep the name
sleep 0.3
click_editor 462 231   # Record
grep -q "Recording with" "$work/log" || fail "the recording did not start"

# Typed while the editor records, even with the other window focused: only the recorder has them.
typed_to_other a b
[[ $(received) -eq 1 ]] || fail "keys typed while recording reached another window"

click_editor 462 231   # Stop
typed_to_other c
[[ $(received) -eq 2 ]] || fail "after the recording stopped, keys did not reach another window"

click_editor 407 336   # OK
closed '^按键设置面板$' || fail "the key editor did not close"
click 400 110     # WriteKeys
answer Return     # "OK!!"
sleep 0.5

# On the keyboard, key 4 (F3) on the shown layer is the macro as typed: A (code 2b) pressed and
# released, then B (3c), each event with the delay that followed it, the closing 50 ms last.
grep -Eq '^record 3 [0-9a-f]{22}2bc8[0-9a-f]{4}2bc8[0-9a-f]{4}3cc8[0-9a-f]{4}3cc80032(00)*$' "$work/state" ||
    fail "key 4 does not hold the typed macro: $(grep '^record 3 ' "$work/state")"
# Read back, the macro shows its items; the delay after the last event is not read back.
"$cli" --emulate-state "$work/state" read "$work/read.pro" >/dev/null 2>&1 || fail "the keyboard could not be read back"
grep -q '^<KEY ID="4" Level="0" Mode="3" ' "$work/read.pro" || fail "key 4 is not a macro on the keyboard"
items=$(awk '/^<KEY ID="4" Level="0"/ { on = 1 }
             on && /<x ID=/ { match($0, /t1="[^"]*"/); print substr($0, RSTART + 4, RLENGTH - 5) }
             on && /^<\/KEY>/ { exit }' "$work/read.pro" | sed 's/&lt;/</; s/&gt;/>/' | tr '\n' ' ')
[[ "$items" =~ ^A\ \<[0-9]+\ ms\>\ A\ \<[0-9]+\ ms\>\ B\ \<[0-9]+\ ms\>\ B\ $ ]] ||
    fail "the keyboard reads back the macro '$items'"
echo "recording session passed"
