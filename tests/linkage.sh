#!/usr/bin/env bash
# Checks how a shipped executable is linked and hardened, by reading the file
# itself.
#   linkage.sh KIND EXECUTABLE OBJDUMP [assertions]
# KIND is what the executable must be:
#   static-pie   one self-contained, position-independent ELF file
#   static       one self-contained ELF file, at a fixed address
#   dynamic-pie  a position-independent ELF file that the system's loader
#                links to the system's shared C library
#   windows      a PE file that imports no DLL but Windows' own
# (The WebAssembly module has a check of its own: wasi_linkage.mjs.)
# OBJDUMP is the target's objdump. Every ELF kind must have full RELRO where
# it has dynamic tags, and a non-executable stack. Where the symbol table is
# still there, the program's own code must carry the stack protector and the
# C++ exception runtime must be absent, but in a build with the C++
# library's assertions (CONTRIBUTING.md, Decisions, "No C++ exception
# runtime"); a stripped file is said to be so.
set -u
kind=$1
executable=$2
objdump=$3
assertions=${4-}
failures=0

fail() {
    echo "$executable: $*"
    failures=$((failures + 1))
}

# The program's own code calls the stack protector's failure handler: the
# run's function, whose locals include arrays, gets a canary.
check_own_code_protected() {
    local only=--disassemble
    # LLVM's objdump names the option differently.
    "$objdump" --version | grep -q LLVM && only=--disassemble-symbols
    "$objdump" -d "$only=_Z7celdemov" "$executable" | grep -q '<__stack_chk_fail' ||
        fail "celdemo() has no stack protector"
}

check_elf() {
    local header segments dynamic symbols
    header=$(readelf -h "$executable") || exit 1
    segments=$(readelf -lW "$executable") || exit 1
    dynamic=$(readelf -dW "$executable") || exit 1
    symbols=$(readelf -sW "$executable") || exit 1

    case $kind in
    static-pie | dynamic-pie) grep -q 'Type: *DYN' <<<"$header" || fail "not position-independent" ;;
    static) grep -q 'Type: *EXEC' <<<"$header" || fail "not a fixed-address executable" ;;
    esac
    case $kind in
    static-pie | static)
        grep -q 'INTERP' <<<"$segments" && fail "needs a dynamic loader"
        grep -q '(NEEDED)' <<<"$dynamic" && fail "needs shared libraries: $(grep '(NEEDED)' <<<"$dynamic")"
        ;;
    dynamic-pie)
        grep -q 'INTERP' <<<"$segments" || fail "names no dynamic loader"
        ;;
    esac
    grep -q 'GNU_RELRO' <<<"$segments" || fail "has no RELRO segment"
    if grep -q 'Dynamic section' <<<"$dynamic"; then
        grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "binds lazily: RELRO is partial"
    fi
    grep -Eq 'GNU_STACK.* RW  ' <<<"$segments" || fail "has an executable stack"

    if grep -q "Symbol table '.symtab'" <<<"$symbols"; then
        check_own_code_protected
        if [ "$assertions" != assertions ]; then
            grep -q '__gxx_personality_v0' <<<"$symbols" && fail "carries the C++ exception runtime"
        fi
    elif [ "$kind" = dynamic-pie ]; then
        # Stripped, it still names what it takes from the C library.
        grep -q '__stack_chk_fail' <<<"$symbols" || fail "has no stack protector"
        echo "stripped: the stack protector read from the dynamic symbols"
    else
        echo "stripped: the stack protector and the exception runtime are read before stripping"
    fi
}

check_windows() {
    local headers imports characteristics
    headers=$("$objdump" -p "$executable") || exit 1
    imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
    [ -n "$imports" ] || fail "import table not found"
    for dll in $imports; do
        case ${dll,,} in
        kernel32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | ntdll.dll) ;;
        *) fail "imports $dll, which Windows does not have of its own" ;;
        esac
    done
    echo "imports:" $imports

    # DYNAMIC_BASE 0x40, HIGH_ENTROPY_VA 0x20, NX_COMPAT 0x100.
    characteristics=$(sed -n 's/^DllCharacteristics[[:space:]]*//p' <<<"$headers")
    [ -n "$characteristics" ] || fail "no DllCharacteristics"
    for bit in 0x40:DYNAMIC_BASE 0x20:HIGH_ENTROPY_VA 0x100:NX_COMPAT; do
        (( 0x${characteristics:-0} & ${bit%%:*} )) || fail "lacks ${bit#*:}"
    done
    # Without relocations the loader cannot move it, whatever the bits say.
    grep -Eq 'Entry 5 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Base Relocation Directory' <<<"$headers" ||
        fail "has no relocation table"
    # The stack protector's runtime, linked in only when the code uses it,
    # stripped or not.
    grep -aq 'stack smashing detected' "$executable" || fail "has no stack protector"
}

case $kind in
static-pie | static | dynamic-pie) check_elf ;;
windows) check_windows ;;
*)
    echo "usage: linkage.sh static-pie|static|dynamic-pie|windows EXECUTABLE OBJDUMP [assertions]"
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "$executable: linked as a $kind executable should be"
