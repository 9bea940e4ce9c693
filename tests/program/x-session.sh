# Sourced by the tests that drive the real program on a virtual X display. Provides:
#   start_display              a private Xvfb display, exported as DISPLAY
#   start_program ARGS...      the program on it; waits for the main window
#   click X Y                  a click at a point of the main window
#   window_of TITLE            the visible window with that title, waiting for it
#   click_in WINDOW X Y        a click at a point of another window
#   closed TITLE               whether no visible window has that title, within 5 s
#   answer KEY                 answers the next message box with a key and waits for it to close
#   fail MESSAGE               ends the test, showing the program's output
# The caller sets `program`; everything started here ends with the test.
work=$(mktemp -d)
xvfb=""
running=""
helpers=()
end_session() {
    local pid
    for pid in "${helpers[@]}" "$running" "$xvfb"; do [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap end_session EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/log" ]] && cat "$work/log"; exit 1; }

start_display() {
    local tool
    for tool in Xvfb xdotool "$@"; do
        command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
    done
    # 1024 pixels high: the window shows at its pictures' own size.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    [[ -s "$work/display" ]] || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
    unset QT_QPA_PLATFORM
}

start_program() {
    "$program" "$@" >"$work/log" 2>&1 &
    running=$!
    main=$(timeout 20 xdotool search --sync --onlyvisible --name '^JQ5M\(NOVA\)Ble$' | head -n 1)
    [[ -n "$main" ]] || fail "no main window"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    main_width=$WIDTH
    origin_x=$X
    origin_y=$Y
}

click() { xdotool mousemove --sync $((origin_x + $1)) $((origin_y + $2)) click 1; }

window_of() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

closed() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

click_in() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}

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
