#!/usr/bin/env bash
# What one run of celdemo costs, side by side with its floor: a minimal C
# program that makes the same 26 writes, compiled and linked as the program
# is (bench/floor.c), checked first to write the transcript in the
# program's own pieces. Measures both linkages that ship: static-pie, as in
# the archives, and dynamic PIE, as in the Debian packages. Prints
# whole-process instructions (callgrind), the pages of memory the process
# touched (its minor page faults, from /usr/bin/time, median of 11 runs)
# and the number of writes to standard output (strace), each with
# celdemo's ratio to its floor; exits 1 if a ratio is above the target.
#
# Peak resident memory is printed too, but not judged: the kernel counts in
# it the pages that /usr/bin/time itself held when it forked the run, so it
# moves by a tenth from run to run with where the address space was laid
# out, whichever program runs.
#
# Needs Debian's valgrind, time and strace. Every run gets an empty
# environment: the C library's start-up reads it, and the figures should
# not depend on the caller's.
set -euo pipefail
cd "$(dirname "$0")/.."

target=1.10
for tool in valgrind strace /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench: needs $tool (Debian: valgrind, strace, time)" >&2; exit 2; }
done

# The bench preset builds static-pie; the same preset in a tree of its own
# with the Debian packages' linkage builds the other.
linkages=(static-pie dynamic-pie)
for linkage in "${linkages[@]}"; do
    cmake --preset bench -B "build/bench-$linkage" -DCELDEMO_LINKAGE="$linkage" >/dev/null
    cmake --build "build/bench-$linkage" >/dev/null
done

instructions() {
    env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *//p'
}

# median_of_11 FORMAT PROGRAM: the median of what /usr/bin/time -f FORMAT
# says of 11 runs.
median_of_11() {
    for _ in $(seq 11); do
        env -i /usr/bin/time -f "$1" "$2" 2>&1 >/dev/null
    done | sort -n | sed -n 6p
}

pages_touched() { median_of_11 %R "$1"; }

peak_kib() { median_of_11 %M "$1"; }

# write_sizes PROGRAM: the size of each of its writes to standard output,
# one a line.
write_sizes() {
    local log
    log=$(mktemp)
    env -i strace -o "$log" -e trace=write -e signal=none "$1" >/dev/null
    sed -n 's/^write(1, .*, \([0-9]*\)) *= .*/\1/p' "$log"
    rm -f "$log"
}

writes() { write_sizes "$1" | wc -l; }

# The floor stands for the program only while it writes what the program
# writes, in the same pieces: checked before anything is measured.
for linkage in "${linkages[@]}"; do
    floor=build/bench-$linkage/floor
    if ! "$floor" | cmp -s - tests/transcript.txt; then
        echo "bench: $floor does not write tests/transcript.txt byte for byte" >&2
        exit 1
    fi
    if [ "$(write_sizes "$floor")" != "$(write_sizes "build/bench-$linkage/celdemo")" ]; then
        echo "bench: $floor does not write in the program's pieces:" >&2
        diff <(write_sizes "$floor") <(write_sizes "build/bench-$linkage/celdemo") >&2
        exit 1
    fi
done
echo "the floor writes tests/transcript.txt in the program's $(writes "build/bench-${linkages[0]}/celdemo") pieces"

verdict=0
printf '%-36s %10s %10s %9s\n' "" celdemo floor ratio
for linkage in "${linkages[@]}"; do
    for measure in instructions pages_touched writes peak_kib; do
        program=$("$measure" "build/bench-$linkage/celdemo")
        floor=$("$measure" "build/bench-$linkage/floor")
        ratio=$(awk -v a="$program" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')
        case $measure in
        instructions) label="instructions" ;;
        pages_touched) label="pages touched" ;;
        writes) label="writes to stdout" ;;
        peak_kib) label="peak resident (KiB)" ;;
        esac
        printf '%-36s %10s %10s %8sx\n' "$linkage: $label" "$program" "$floor" "$ratio"
        [ "$measure" = peak_kib ] && continue
        # Judged on the exact quotient, not the rounded one printed.
        if awk -v a="$program" -v b="$floor" -v t="$target" 'BEGIN { exit !(a / b > t) }'; then
            verdict=1
        fi
    done
done
if [ "$verdict" -eq 0 ]; then
    echo "every judged ratio within ${target}x of the floor"
else
    echo "a judged ratio is above ${target}x of the floor"
fi
exit "$verdict"
