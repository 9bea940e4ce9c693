#!/usr/bin/env bash
# Fails when the code leaves its layers:
#  - a file includes a header of a layer above its own, or a header private to the device
#    library (anything of device/ outside device/include) from outside the library;
#  - Qt reaches the Qt-free folders (device/, app/config/, app/layout/, app/cli/);
#  - system, hidapi or libudev headers appear outside device/platform/ (only the terminal check
#    of the command-line program, app/cli/Terminal.cpp, may use unistd.h).
# The layers follow the CMake targets, one folder each:
#   device/platform < device (jq5m_device; device/include/tarn is what programs may include)
#   < config (jq5m_config) < skin (jq5m_skin) < windows (jq5m_operations, jq5m_keymap,
#   jq5m_virtualkeyboard and any other dialog folder) < shell (jq5m_shell) < app/main.cpp;
#   layout (jq5m_layout) is independent of config and below skin; the picture generator in
#   resources/ uses layout and the header-only parts of config; the command-line program
#   (app/cli, jq5m_cli) stands on config and layout beside the windows, without Qt.
# The library's exported symbols are checked by check-exports.sh.
set -u
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root" || exit 2
status=0

fail() {
    echo "$1"
    status=1
}

layer_of() {
    case $1 in
        device/include/*) echo device-public ;;
        device/platform/*) echo device-platform ;;
        device/*) echo device ;;
        app/config/*) echo config ;;
        app/layout/*) echo layout ;;
        app/skin/*) echo skin ;;
        app/shell/*) echo shell ;;
        app/cli/*) echo cli ;;
        app/main.cpp) echo program ;;
        app/*/*) echo windows ;;
        resources/*) echo resources ;;
        tests/device/*) echo internal-tests ;;
        # Measures the library from inside, as its tests do: it replays reports into the
        # emulated keyboard's connection.
        bench/DeviceBench.cpp) echo internal-tests ;;
        *) echo tests ;;
    esac
}

# What each layer may include besides itself.
declare -A may_include=(
    [device-public]=""
    [device-platform]="device-public"
    [device]="device-platform device-public"
    [config]="device-public"
    [layout]=""
    [skin]="config layout device-public"
    [windows]="skin config layout device-public"
    [shell]="windows skin config layout device-public"
    [program]="shell windows skin config layout device-public"
    [resources]="layout config"
    [cli]="config layout device-public"
    [tests]="program shell windows skin cli config layout resources device-public"
    [internal-tests]="tests program shell windows skin cli config layout device device-platform device-public"
)

# The file a quoted include names, searched as the compiler would: beside the includer, then
# in the include folders of the targets.
resolve() {
    local from=$1 name=$2 candidate
    for candidate in "$(dirname "$from")/$name" "app/$name" "device/include/$name" "device/$name"; do
        if [[ -f "$candidate" ]]; then
            realpath --relative-to="$root" "$candidate"
            return
        fi
    done
}

mapfile -t files < <(find device app resources tests bench fuzz -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | LC_ALL=C sort)

for file in "${files[@]}"; do
    own=$(layer_of "$file")
    while IFS=: read -r line name; do
        target=$(resolve "$file" "$name")
        [[ -z "$target" ]] && continue  # generated (moc) or not ours
        theirs=$(layer_of "$target")
        [[ "$theirs" == "$own" || " ${may_include[$own]} " == *" $theirs "* ]] && continue
        if [[ "$own" == device-public ]]; then
            fail "$file:$line: a public header includes $target, which programs cannot see"
        elif [[ "$own" != device* && "$theirs" == device* ]]; then
            fail "$file:$line: includes $target, which is private to the device library; use a header of device/include/tarn"
        else
            fail "$file:$line: $own code includes $target of the higher or unrelated layer $theirs"
        fi
    done < <(grep -nE '^\s*#\s*include\s*"' "$file" | sed -E 's/^([0-9]+):\s*#\s*include\s*"([^"]+)".*/\1:\2/')
done

if grep -rnE '^\s*#\s*include\s*[<"]Q[A-Za-z]*[>/"]' device app/config app/layout app/cli; then
    fail "Qt headers in Qt-free code (above)"
fi

system_headers='hidapi[^>]*|libudev\.h|unistd\.h|fcntl\.h|poll\.h|dlfcn\.h|termios\.h|pthread\.h|windows\.h|linux/[^>]*|sys/[^>]*'
while IFS= read -r hit; do
    file=${hit%%:*}
    case $file in
        device/platform/HidapiTransport.cpp) continue ;;
        device/platform/*)
            [[ "$hit" == *hidapi* ]] || continue
            fail "$hit: hidapi outside its backend, device/platform/HidapiTransport.cpp"
            continue
            ;;
        app/cli/Terminal.cpp) [[ "$hit" == *'<unistd.h>'* ]] && continue ;;
    esac
    fail "$hit: system header outside device/platform"
done < <(grep -rnE "^\s*#\s*include\s*<($system_headers)>" device app resources)

if (( status )); then
    echo
    echo "See the layer table at the top of $0."
fi
exit $status
