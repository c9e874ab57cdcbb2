#!/usr/bin/env bash
# Checks how the shipped executable is linked, by reading the file itself.
#   linkage.sh linux EXECUTABLE             one self-contained, hardened
#                                           static-pie executable
#   linkage.sh windows EXECUTABLE OBJDUMP   imports no DLL but Windows' own
set -u
platform=$1
executable=$2
failures=0

fail() {
    echo "$executable: $*"
    failures=$((failures + 1))
}

case $platform in
linux)
    header=$(readelf -h "$executable") || exit 1
    segments=$(readelf -lW "$executable") || exit 1
    dynamic=$(readelf -dW "$executable") || exit 1
    grep -q 'Type: *DYN' <<<"$header" || fail "not position-independent"
    grep -q 'INTERP' <<<"$segments" && fail "needs a dynamic loader"
    grep -q '(NEEDED)' <<<"$dynamic" && fail "needs shared libraries: $(grep '(NEEDED)' <<<"$dynamic")"
    grep -q 'GNU_RELRO' <<<"$segments" || fail "has no RELRO segment"
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "binds lazily: RELRO is partial"
    grep -Eq 'GNU_STACK.* RW  ' <<<"$segments" || fail "has an executable stack"
    ;;
windows)
    objdump=$3
    imports=$("$objdump" -p "$executable" | sed -n 's/^[[:space:]]*DLL Name: //p') || exit 1
    [ -n "$imports" ] || fail "import table not found"
    for dll in $imports; do
        case ${dll,,} in
        kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | ntdll.dll) ;;
        *) fail "imports $dll, which Windows does not have of its own" ;;
        esac
    done
    echo "imports:" $imports
    ;;
*)
    echo "usage: linkage.sh linux|windows EXECUTABLE [OBJDUMP]"
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "$executable: linked as it should be"
