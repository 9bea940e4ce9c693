#!/usr/bin/env bash
# Fails when Qt reaches the Qt-free libraries or hidapi leaks out of its backend.
set -u
root="${1:-$(dirname "$0")/..}"
status=0
if grep -rnE '#\s*include\s*[<"]Q[A-Za-z]*[>/"]' "$root/device" "$root/app/config"; then
    echo "Qt headers in Qt-free code (above)"; status=1
fi
if grep -rnE '#\s*include\s*[<"]hidapi' "$root/device" "$root/app" | grep -v 'device/platform/HidapiTransport.cpp'; then
    echo "hidapi outside its backend (above)"; status=1
fi
exit $status
