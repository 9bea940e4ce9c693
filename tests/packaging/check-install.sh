#!/usr/bin/env bash
# Installs the build into a staging folder the way the package does and checks the tree: each
# file where the desktop, man and udev look for it, a desktop entry desktop-file-validate
# accepts, the window program started through bin/jq5m-gui finding its library, picture bundle
# and help beside itself, and the command-line program bin/jq5m finding the library, with
# nothing from the build tree.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() {
    echo "check-install: $*" >&2
    exit 1
}

DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || { cat "$stage.log" >&2; rm -f "$stage.log"; fail "cmake --install failed"; }
rm -f "$stage.log"
usr=$stage/usr
program="$usr/lib/jq5m/JQ5M(NOVA)Ble"

for file in "lib/jq5m/JQ5M(NOVA)Ble" "lib/jq5m/libJQ5M(NOVA)VarAVU.so" "lib/jq5m/JQ5M(NOVA)BleRES.rcc" \
    "lib/jq5m/JQ5M(NOVA)Ble.chm" lib/jq5m/help/index.html lib/jq5m/help/en-index.html \
    lib/jq5m/help/zh-index.html lib/jq5m/help/style.css share/applications/jq5m.desktop \
    lib/udev/rules.d/70-jq5m-keyboard.rules bin/jq5m share/man/man1/jq5m.1.gz; do
    [[ -f $usr/$file ]] || fail "missing /usr/$file"
done
[[ -x $program ]] || fail "the program is not executable"
[[ -L $usr/bin/jq5m-gui ]] || fail "/usr/bin/jq5m-gui is not a link"
[[ $(readlink "$usr/bin/jq5m-gui") == "../lib/jq5m/JQ5M(NOVA)Ble" ]] || fail "/usr/bin/jq5m-gui points to $(readlink "$usr/bin/jq5m-gui")"
[[ -x $usr/bin/jq5m && ! -L $usr/bin/jq5m ]] || fail "/usr/bin/jq5m is not the command-line program"

# One PNG per size of the icon theme, each of its size.
for size in 16 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/jq5m.png
    [[ -f $icon ]] || fail "missing icon $icon"
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon is $(file -b "$icon")"
done

entry=$usr/share/applications/jq5m.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
grep -qx 'Exec=jq5m-gui' "$entry" || fail "the entry does not start bin/jq5m-gui"
grep -qx 'Icon=jq5m' "$entry" || fail "the entry does not name the icon"

# The rule gives the user at the seat all three models.
rule=$usr/lib/udev/rules.d/70-jq5m-keyboard.rules
for product in 5029 5129 5229; do
    grep -q "ATTRS{idProduct}==\"$product\".*TAG+=\"uaccess\"" "$rule" || fail "the rule misses product $product"
done

# The library is found beside the program, not through the build tree.
runpath=$(readelf -d "$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[[ $runpath == '$ORIGIN' ]] || fail "the program's run path is '$runpath'"
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$usr/bin/jq5m-gui" --screenshots "$stage/shots" >/dev/null 2>&1 ||
    fail "the installed program did not start through /usr/bin/jq5m-gui"
[[ -s $stage/shots/main-window-model1-en-US.png ]] || fail "the installed program drew no main window"

# The command-line program reaches the library in lib/jq5m and an emulated keyboard.
runpath=$(readelf -d "$usr/bin/jq5m" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[[ $runpath == '$ORIGIN/../lib/jq5m' ]] || fail "jq5m's run path is '$runpath'"
status=$(env -u LD_LIBRARY_PATH XDG_RUNTIME_DIR="$stage" XDG_STATE_HOME="$stage/state" "$usr/bin/jq5m" --emulate status 2>&1) ||
    fail "the installed jq5m --emulate status failed: $status"
grep -q '^Keyboard:  JQ5M(NOVA)Ble$' <<<"$status" || fail "the installed jq5m said: $status"
# The man page: its sections, and the options and exit codes of --help.
manual=$(MANWIDTH=100 man -l "$usr/share/man/man1/jq5m.1.gz" 2>/dev/null) || fail "man cannot show the man page"
for part in NAME SYNOPSIS 'EXIT STATUS' EXAMPLES 'write PROFILE \[--verify\]' '--emulate-state FILE' 'busy: another program'; do
    grep -q -- "$part" <<<"$manual" || fail "the man page lacks '$part'"
done

echo "check-install: the staged tree is complete and both programs run from it"
