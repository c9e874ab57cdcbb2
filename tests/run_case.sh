#!/usr/bin/env bash
# Runs a built program the way a user meets it, in the situation that $1
# names, and compares its standard output byte for byte, its standard error
# and its exit status with what that situation must give.
#
# Set by CTest:
#   CELDEMO_BIN_DIR     where the built programs are
#   CELDEMO_EXE_SUFFIX  ".exe" for the Windows build, else empty
#   CELDEMO_EMULATOR    what runs each program (Wine, qemu or memcheck), else empty
#   CELDEMO_LINE_END    "crlf" where the console stream ends lines so, else "lf"
#   CELDEMO_TRANSCRIPT  the twelve lines of a normal run
#   CELDEMO_PROBE       the source of the link-check probe, for its line
#   CELDEMO_LEAK_STATUS the exit status of a leak gate that found a leak
set -u

situation=$1
here=$(dirname "$0")
read -r -a emulator <<<"${CELDEMO_EMULATOR-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run PROGRAM [ARGUMENT...]: the caller sets the redirections, $wrapper
# what the run goes inside, if anything, and $limit what starts the program
# itself under a limit; sets $status.
wrapper=()
limit=()
run() {
    "${wrapper[@]}" timeout 30 "${limit[@]}" "${emulator[@]}" "$CELDEMO_BIN_DIR/$1${CELDEMO_EXE_SUFFIX-}" "${@:2}"
    status=$?
}

# expected NAME: writes the text on standard input to $work/NAME, with the
# line ends of the target's console stream.
expected() {
    if [ "${CELDEMO_LINE_END-lf}" = crlf ]; then
        sed 's/$/\r/' >"$work/$1"
    else
        cat >"$work/$1"
    fi
}

expect_status() {
    if [ "$status" -ne "$1" ]; then
        echo "exit status $status, expected $1"
        failures=$((failures + 1))
    fi
}

# expect_same WHAT EXPECTED ACTUAL
expect_same() {
    if ! cmp -s "$2" "$3"; then
        echo "$1 is not as expected (expected, then actual):"
        od -c "$2" | tail -n 8
        echo ---
        od -c "$3" | tail -n 8
        failures=$((failures + 1))
    fi
}

# A normal run: the whole transcript, nothing on standard error, status 0.
expect_normal_run() {
    expected transcript <"$CELDEMO_TRANSCRIPT"
    : | expected empty
    expect_status 0
    expect_same "standard output" "$work/transcript" "$work/out"
    expect_same "standard error" "$work/empty" "$work/err"
}

# expect_report LINE: exit status 1 and the one-line report on standard
# error, after the line feed that starts every report.
expect_report() {
    printf '\nraised %s\n' "$1" | expected report
    expect_status 1
    expect_same "standard error" "$work/report" "$work/err"
}

# expect_write_failure REASON: standard output refused the first write.
expect_write_failure() {
    expect_report "DEVICE_ERROR : write to standard output failed: $1"
}

# expect_output_before_failure: standard output holds what was written
# before the failure, as `expected output` wrote it.
expect_output_before_failure() {
    expect_same "standard output" "$work/output" "$work/out"
}

out=$work/out
err=$work/err

case $situation in
transcript)
    run celdemo >"$out" 2>"$err"
    expect_normal_run
    ;;
arguments)
    run celdemo --help -v "two words" '' 42 >"$out" 2>"$err"
    expect_normal_run
    ;;
input_never_delivers)
    # Held open for reading and writing, so a read would wait forever.
    mkfifo "$work/input"
    exec 3<>"$work/input"
    run celdemo <&3 >"$out" 2>"$err"
    exec 3>&-
    expect_normal_run
    ;;
input_closed)
    run celdemo <&- >"$out" 2>"$err"
    expect_normal_run
    ;;
full_device)
    run celdemo >/dev/full 2>"$err"
    expect_write_failure "No space left on device"
    ;;
reader_gone)
    # A pipe whose only reader closed before the program starts: opened for
    # reading and writing to get the write end without waiting, then the
    # reading side is closed.
    mkfifo "$work/pipe"
    exec 3<>"$work/pipe" 4>"$work/pipe" 3<&-
    run celdemo >&4 2>"$err" 4>&-
    exec 4>&-
    expect_write_failure "Broken pipe"
    ;;
file_size_limit)
    # A file that may not grow at all: the first write goes past the limit.
    # Standard error goes through a pipe, which the limit does not touch.
    (ulimit -f 0 && run celdemo 2>&1 >"$out"; exit "$status") | cat >"$err"
    status=${PIPESTATUS[0]}
    expect_write_failure "File too large"
    ;;
file_size_limit_part_way)
    # Appended to a file of 900 bytes that may grow to 1024 (bash counts
    # the limit in KiB): the write that crosses the limit is cut short and
    # the next one fails. What reached the file is exactly the first 124
    # bytes of the transcript.
    head -c 900 /dev/zero >"$out"
    reason="File too large"
    if [ "${CELDEMO_LINE_END-lf}" = crlf ]; then
        # Under Wine. A Windows process has no SIGXFSZ: ignored, so the
        # write fails and Wine lives on. The limit is the program's alone:
        # the wineserver that the tests keep running (tests/CMakeLists.txt)
        # serves it from outside. Windows gives no reason for the cut-short
        # write.
        trap '' XFSZ
        reason="cut short, no reason given"
    fi
    (ulimit -f 1 && run celdemo 2>&1 >>"$out"; exit "$status") | cat >"$err"
    status=${PIPESTATUS[0]}
    trap - XFSZ
    expect_write_failure "$reason"
    expected transcript <"$CELDEMO_TRANSCRIPT"
    { head -c 900 /dev/zero; head -c 124 "$work/transcript"; } >"$work/output"
    expect_output_before_failure
    ;;
full_pipe)
    # Standard output is a non-blocking pipe, already full, that its reader
    # drains only after a while: the program waits, and all of it arrives.
    wrapper=(perl "$here/full_pipe.pl" 1 "$out")
    run celdemo 2>"$err"
    expect_normal_run
    ;;
full_pipe_no_files)
    # The same, with no file descriptor to spare: poll counts the ones it
    # waits on against that limit and refuses. The program waits another
    # way, and all of it still arrives.
    wrapper=(perl "$here/full_pipe.pl" 1 "$out")
    limit=(prlimit --nofile=0 --)
    run celdemo 2>"$err"
    expect_normal_run
    ;;
error_stream_full_pipe)
    # Standard output refuses the first write, and standard error is a
    # full non-blocking pipe drained only after a while: the report waits
    # for it as output does, and arrives whole.
    wrapper=(perl "$here/full_pipe.pl" 2 "$err")
    run celdemo >/dev/full
    expect_write_failure "No space left on device"
    ;;
launcher)
    # The Windows launcher that a learner double-clicks, run by cmd from
    # its own folder, with a key on its input for the wait: the transcript
    # first and unchanged, then a blank line before cmd's prompt.
    (cd "$CELDEMO_BIN_DIR" && printf 'x\r\n' |
        timeout 30 "${emulator[@]}" cmd /c "Start celdemo.cmd") >"$out" 2>"$err"
    status=$?
    expected transcript <"$CELDEMO_TRANSCRIPT"
    : | expected empty
    expect_status 0
    size=$(wc -c <"$work/transcript")
    head -c "$size" "$out" >"$work/first"
    expect_same "standard output's start" "$work/transcript" "$work/first"
    tail -c +"$((size + 1))" "$out" | head -c 2 >"$work/after"
    printf '\r\n' >"$work/blank"
    expect_same "what follows the transcript" "$work/blank" "$work/after"
    expect_same "standard error" "$work/empty" "$err"
    ;;
output_closed)
    run celdemo >&- 2>"$err"
    expect_write_failure "Bad file descriptor"
    ;;
output_read_only)
    run celdemo 1<"$CELDEMO_TRANSCRIPT" 2>"$err"
    expect_write_failure "Bad file descriptor"
    ;;
error_stream_full)
    run celdemo >/dev/full 2>/dev/full
    expect_status 1
    ;;
error_stream_closed)
    run celdemo >&- 2>&-
    expect_status 1
    ;;
refused_cell_[1-3])
    # celdemo_refuse_N: the heap refuses the Nth cell. The first two are
    # made right after the first line; the third in the middle of line 8,
    # which is ended before the report.
    n=${situation#refused_cell_}
    run "celdemo_refuse_$n" >"$out" 2>"$err"
    expect_report "STORAGE_ERROR : heap exhausted"
    if [ "$n" -lt 3 ]; then
        head -n 1 "$CELDEMO_TRANSCRIPT"
    else
        head -n 7 "$CELDEMO_TRANSCRIPT"
        printf 'Creating a new cell with value: \n'
    fi | expected output
    expect_output_before_failure
    ;;
planted_leak)
    # The leak gates' probe: a normal run, then a block lost outside it,
    # which the gate must report with its own exit status.
    run celdemo_leak_probe >"$out" 2>"$err"
    expected transcript <"$CELDEMO_TRANSCRIPT"
    expect_status "$CELDEMO_LEAK_STATUS"
    expect_same "standard output" "$work/transcript" "$out"
    ;;
failed_link_check)
    line=$(grep -n 'the failing check' "$CELDEMO_PROBE" | cut -d: -f1)
    run check_probe >"$out" 2>"$err"
    expect_report "CONSTRAINT_ERROR : check_probe.cpp:$line access check failed"
    printf 'before the check\n' | expected output
    expect_output_before_failure
    ;;
*)
    echo "no such situation: $situation"
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$situation: $failures check(s) failed"
    exit 1
fi
echo "$situation: as expected"
