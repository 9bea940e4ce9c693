#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it: the files of the installed tree, owned by
# root; its dependencies; and maintainer scripts that reload the udev rules where udev runs and
# never fail where it does not (containers, chroots).
# Usage: check-deb.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-deb.sh BUILD_DIR}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "check-deb: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
debs=("$out"/jq5m_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack made no jq5m package"
deb=${debs[0]}

listing=$(dpkg-deb -c "$deb")
for path in "./usr/bin/jq5m-gui -> ../lib/jq5m/JQ5M(NOVA)Ble" ./usr/bin/jq5m ./usr/share/man/man1/jq5m.1.gz \
    "./usr/lib/jq5m/JQ5M(NOVA)Ble" \
    "./usr/lib/jq5m/libJQ5M(NOVA)VarAVU.so" "./usr/lib/jq5m/JQ5M(NOVA)BleRES.rcc" \
    "./usr/lib/jq5m/JQ5M(NOVA)Ble.chm" ./usr/lib/jq5m/help/index.html \
    ./usr/lib/jq5m/help/zh-index.html ./usr/share/applications/jq5m.desktop \
    ./usr/share/icons/hicolor/16x16/apps/jq5m.png ./usr/share/icons/hicolor/256x256/apps/jq5m.png \
    ./usr/lib/udev/rules.d/70-jq5m-keyboard.rules; do
    grep -qF -- " $path" <<<"$listing" || fail "the package lacks $path"
done
if grep -v ' root/root ' <<<"$listing"; then fail "files not owned by root"; fi
if grep -qF "$build" <<<"$listing"; then fail "the package holds paths of the build tree"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libhidapi-hidraw0 libudev1 qt6-qpa-plugins fonts-noto-cjk; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# The maintainer scripts, run with a udevadm that records its calls, one that fails, and none.
dpkg-deb -e "$deb" "$out/control"
for script in postinst postrm; do
    [[ -x $out/control/$script ]] || fail "$script is missing or not executable"
    sh -n "$out/control/$script" || fail "$script is not valid sh"
done
mkdir -p "$out/works" "$out/fails"
printf '#!/bin/sh\necho "$*" >>"%s/calls"\n' "$out" >"$out/works/udevadm"
printf '#!/bin/sh\nexit 1\n' >"$out/fails/udevadm"
chmod +x "$out/works/udevadm" "$out/fails/udevadm"
PATH="$out/works:/usr/bin:/bin" sh "$out/control/postinst" configure || fail "postinst failed"
grep -qx 'control --reload-rules' "$out/calls" || fail "postinst did not reload the rules"
grep -q '^trigger' "$out/calls" || fail "postinst did not apply the rules to plugged keyboards"
PATH="$out/fails:/usr/bin:/bin" sh "$out/control/postinst" configure || fail "postinst failed where udev does not run"
PATH="$out/fails:/usr/bin:/bin" sh "$out/control/postrm" remove || fail "postrm failed where udev does not run"
mkdir -p "$out/none"
for tool in sh cat echo; do ln -s "$(command -v $tool)" "$out/none/$tool"; done
PATH="$out/none" "$out/none/sh" "$out/control/postinst" configure || fail "postinst failed without udevadm"

echo "check-deb: $(basename "$deb") holds the installed tree, its dependencies and safe scripts"
