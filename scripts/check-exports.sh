#!/usr/bin/env bash
# Compares the dynamic symbols the shipped device library defines with the checked-in list.
# A symbol that appears or goes changes what programs can link against; when that is the
# intent, rewrite the list with --update and commit it with the change.
#   check-exports.sh LIBRARY LIST           compare
#   check-exports.sh --update LIBRARY LIST  rewrite LIST from LIBRARY
set -euo pipefail

update=0
if [[ "${1:-}" == --update ]]; then
    update=1
    shift
fi
if [[ $# -ne 2 ]]; then
    echo "usage: $0 [--update] LIBRARY LIST" >&2
    exit 2
fi
library=$1
list=$2

# Demangled names only: addresses move and the symbol kind (T, W, ...) varies with inlining.
actual=$(nm -D --defined-only -C "$library" | sed -E 's/^[0-9a-fA-F]+ [A-Za-z] //' | LC_ALL=C sort -u)
if [[ -z "$actual" ]]; then
    echo "no exported symbols read from $library" >&2
    exit 1
fi

if (( update )); then
    printf '%s\n' "$actual" >"$list"
    echo "wrote $(wc -l <"$list") symbols to $list"
    exit 0
fi

if differences=$(diff <(LC_ALL=C sort -u "$list") <(printf '%s\n' "$actual")); then
    exit 0
fi
echo "The device library's exported symbols differ from $list"
echo "('>' is exported but not listed, '<' is listed but no longer exported):"
echo "$differences" | grep '^[<>]'
echo
echo "Only what the headers in device/include/tarn declare with TARN_EXPORT should be exported."
echo "If this change of the library's interface is intended, update the list and commit it:"
echo "  $0 --update '$library' '$list'"
exit 1
