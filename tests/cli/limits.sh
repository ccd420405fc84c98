#!/bin/sh
# The staged calvex at its limits: a line too long, input without line ends,
# a folder to run, files written onto a full disk and, with MEMORY 1, lines
# that run out of memory under `ulimit -v` (not under AddressSanitizer, which
# reserves vast address space).
# Each case compares the exit status, standard output and standard error;
# the cases go to a JUnit report as the GoogleTest ones do.
#
# Usage: limits.sh WORK_DIR REPORT MEMORY CALVEX_COMMAND...
set -u
work=$1
report=$2
memory=$3
shift 3

rm -rf "$work"
mkdir -p "$work/folder"
cd "$work" || exit 1

cases=0
failures=0
results=""

# run_case NAME STATUS OUT ERR VIRTUAL_KB INPUT_FILE ARGS...: runs calvex with
# ARGS and INPUT_FILE as standard input, under a limit of VIRTUAL_KB (0: none).
run_case() {
    name=$1 status=$2 out=$3 err=$4 virtual=$5 input=$6
    shift 6
    cases=$((cases + 1))
    (
        [ "$virtual" -eq 0 ] || ulimit -v "$virtual"
        exec "$@" <"$input" >got.out 2>got.err
    )
    got=$?
    # Windows writes CRLF line ends.
    got_out=$(tr -d '\r' <got.out)
    got_err=$(tr -d '\r' <got.err)
    if [ "$got" -eq "$status" ] && [ "$got_out" = "$out" ] && [ "$got_err" = "$err" ]; then
        results="$results<testcase name=\"$name\"/>"
    else
        failures=$((failures + 1))
        results="$results<testcase name=\"$name\"><failure message=\"mismatch\"/></testcase>"
        printf '%s: FAILED\n  status %s, expected %s\n  out: %s\n  expected: %s\n  err: %s\n  expected: %s\n' \
            "$name" "$got" "$status" "$got_out" "$out" "$got_err" "$err" >&2
    fi
}

# write_case NAME FILE WORKSHEET CALVEX_COMMAND...: runs WORKSHEET, which
# writes more than 8 KiB to FILE, where no file may grow beyond 8 KiB (a full
# disk, in effect: with SIGXFSZ ignored a write fails with EFBIG). FILE keeps
# its old content, no temporary file stays beside it, and the failure gives
# the system's text for the error, not its number.
write_case() {
    name=$1 file=$2 worksheet=$3
    shift 3
    cases=$((cases + 1))
    rm -f "$file" "$file".tmp*
    printf 'old\n' >"$file"
    # Under Wine, a server started here, outside the limit, serves the run.
    "$@" eval 1 >/dev/null 2>&1
    (
        ulimit -f 8
        trap '' XFSZ
        exec "$@" run "$worksheet" >got.out 2>got.err
    )
    said=$(cat got.out got.err | tr -d '\r')
    left=$(ls "$file".tmp* 2>/dev/null)
    if [ "$(cat "$file")" = old ] && [ -z "$left" ] && printf '%s' "$said" | grep -q "cannot write $file: [A-Z][a-z]"; then
        results="$results<testcase name=\"$name\"/>"
    else
        failures=$((failures + 1))
        results="$results<testcase name=\"$name\"><failure message=\"mismatch\"/></testcase>"
        printf '%s: FAILED\n  %s now holds: %s\n  left beside it: %s\n  said: %s\n' \
            "$name" "$file" "$(head -c 80 "$file")" "$left" "$(printf '%s' "$said" | cut -c 1-300)" >&2
    fi
}

nl='
'
: >empty.calvex
{ printf '1+1\n'; printf '%040d\n' 7; printf '2+2\n'; } >long.calvex
head -c 200000 /dev/zero | tr '\0' 'x' >endless.calvex

export CALVEX_MAX_LINE_BYTES=16
run_case long_line_skipped 1 "2${nl}4" "<stdin>:2: error: line too long (16 bytes at most)" 0 long.calvex \
    "$@" run -
run_case no_line_end 1 "" "<stdin>:1: error: line too long (16 bytes at most)${nl}<stdin>:1: error: no line end within 64 bytes: the run stops" \
    0 endless.calvex "$@" run -
unset CALVEX_MAX_LINE_BYTES
run_case folder 2 "" "calvex: folder is a directory" 0 empty.calvex "$@" run folder

# csv() and an archive onto a full disk.
{
    printf 'M := ['
    seq 1 3000 | tr '\n' ',' | sed 's/,$//'
    printf ']\ncsv("out.csv", M)\n'
} >csv.calvex
write_case csv_onto_full_disk out.csv csv.calvex "$@"
{
    printf 'mc_initS(1);\nmc_putN(1, "'
    head -c 10000 /dev/zero | tr '\0' 'a'
    printf '");\nmc_AFSave("a.arc")\nmc_ErrMsg("")\n'
} >archive.calvex
write_case archive_onto_full_disk a.arc archive.calvex "$@"

if [ "$memory" -eq 1 ]; then
    # 20 million elements (320 MB as numbers) and a 50 MB text (200 MB as
    # host text) where only 200 MB may be had: each line fails alone, and
    # the next one still runs.
    {
        printf '['
        yes '1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,' | head -n 1000000 | tr -d '\n'
        printf '1]\n[1, 2]\n'
    } >matrix.calvex
    {
        printf '"'
        head -c 50000000 /dev/zero | tr '\0' 'a'
        printf '"\n"b"\n'
    } >text.calvex
    run_case matrix_out_of_memory 1 "[1, 2]" "matrix.calvex:1: error: out of memory" 200000 empty.calvex \
        "$@" run matrix.calvex
    run_case text_out_of_memory 1 '"b"' "text.calvex:1: error: out of memory" 200000 empty.calvex \
        "$@" run text.calvex
    # No line end ever: reported, then the run stops after a bounded skip.
    run_case zero_device 1 "" "/dev/zero:1: error: line too long (268435456 bytes at most)${nl}/dev/zero:1: error: no line end within 1073741824 bytes: the run stops" \
        1500000 empty.calvex "$@" run /dev/zero
fi

cd .. && rm -rf "$work"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="%d" failures="%d" disabled="0" errors="0" name="cli_limits"><testsuite name="Limits" tests="%d" failures="%d">%s</testsuite></testsuites>\n' \
    "$cases" "$failures" "$cases" "$failures" "$results" >"$report"
[ "$failures" -eq 0 ]
