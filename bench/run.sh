#!/usr/bin/env bash
# What one run of celdemo costs, side by side with its floor: a minimal C
# program that makes the same 26 writes, compiled and linked as the release
# build is (bench/floor.c). Prints whole-process instructions (callgrind),
# peak resident memory (/usr/bin/time, median of 11 runs) and the number of
# writes to standard output (strace), each with celdemo's ratio to the
# floor; exits 1 if a ratio is above the target.
#
# Needs Debian's valgrind, time and strace. Every run gets an empty
# environment: the C library's start-up reads it, and the figures should
# not depend on the caller's.
set -euo pipefail
cd "$(dirname "$0")/.."

target=1.25
for tool in valgrind strace /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench: needs $tool (Debian: valgrind, strace, time)" >&2; exit 2; }
done

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
programs=(build/bench/celdemo build/bench/floor)

instructions() {
    env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *//p'
}

peak_kib() {
    for _ in $(seq 11); do
        env -i /usr/bin/time -f %M "$1" 2>&1 >/dev/null
    done | sort -n | sed -n 6p
}

writes() {
    local log
    log=$(mktemp)
    env -i strace -o "$log" -e trace=write -e signal=none "$1" >/dev/null
    grep -c '^write(1,' "$log"
    rm -f "$log"
}

verdict=0
printf '%-24s %10s %10s %9s\n' "" celdemo floor ratio
for measure in instructions peak_kib writes; do
    program=$("$measure" "${programs[0]}")
    floor=$("$measure" "${programs[1]}")
    ratio=$(awk -v a="$program" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')
    case $measure in
    instructions) label="instructions" ;;
    peak_kib) label="peak resident (KiB)" ;;
    writes) label="writes to stdout" ;;
    esac
    printf '%-24s %10s %10s %8sx\n' "$label" "$program" "$floor" "$ratio"
    # Judged on the exact quotient, not the rounded one printed.
    if awk -v a="$program" -v b="$floor" -v t="$target" 'BEGIN { exit !(a / b > t) }'; then
        verdict=1
    fi
done
if [ "$verdict" -eq 0 ]; then
    echo "every ratio within ${target}x of the floor"
else
    echo "a ratio is above ${target}x of the floor"
fi
exit "$verdict"
