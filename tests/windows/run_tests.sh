#!/bin/bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the Windows build of jokemsg under wine: the unit tests, the
# end-to-end cases of jokemsg.exe, and the same program on the test clock
# (the cases of tests/pause_log.sh). Usage:
#   tests/windows/run_tests.sh BUILD-DIR
# BUILD-DIR holds a cross build made with cmake/mingw-w64-x86_64.cmake.
# Needs wine, script(1), and CMake and a C++ compiler for the host (the
# seed search is built from the core library for the host). Exits 1 when
# a test fails.
set -uo pipefail
exec </dev/null
export LC_ALL=C

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: run_tests.sh BUILD-DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/jokemsg-wine.XXXXXX")
predict=$work/host/tests/jokemsg_predict
expected=$work/host/tests/jokemsg_expected
source "$root/scripts/lib.sh"
source "$root/tests/common.sh"
source "$root/tests/pause_log.sh"

export WINEDEBUG=-all
export WINEPREFIX=$work/prefix
export TMPDIR=$work/tmp
# No crash dialog or dump: a crash is an exit status, not output.
export WINEDLLOVERRIDES='winedbg.exe=d'
mkdir "$TMPDIR"

cleanup() {
    wait
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The Windows form of a Unix path, on the drive wine maps to /.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

jokemsg() {
    timeout 60 wine "$build/jokemsg.exe" "$@"
}

probe() {
    timeout 60 wine "$build/tests/windows/platform_probe.exe" "$@"
}

# input_waiting pipe|console PROGRAM ARGUMENT: runs a program of the build
# with input waiting; its output and the report go to the file "result".
input_waiting() {
    timeout 60 wine "$build/tests/windows/input_waiting.exe" "$1" result \
        "$(windows_path "$build/$2") $3"
}

# Runs a command line on a terminal of its own, so that wine gives the
# program a console. The keyboard is a FIFO held open for writing and never
# written, so the terminal sees no input and no end of input.
on_terminal() {
    mkfifo keyboard
    exec 8<>keyboard
    SHELL=/bin/bash timeout 90 script -qec "$1" /dev/null <&8 >terminal.log
    local status=$?
    exec 8>&-
    rm keyboard
    return $status
}

# run_case NAME FUNCTION [ARGUMENT...]: runs a case in a directory of its
# own, with its output in "out", errors in "err", exit status in "rc" and
# the time taken in "seconds". Wine fails to start a program about once in
# 300 runs, and says so in its own words: "wine client error:", the
# thread's number and ": ". Then, and only then, the case runs once more,
# before anything of it is checked; the list "again" notes it.
run_case() {
    local name=$1 dir=$work/cases/$1 start try
    shift
    for try in 1 2; do
        rm -rf "$dir"
        mkdir -p "$dir"
        start=$EPOCHREALTIME
        echo "$start" >"$dir/started"
        (cd "$dir" && "$@" >out 2>err)
        echo $? >"$dir/rc"
        echo "$start $EPOCHREALTIME" |
            awk '{ printf "%.3f\n", $2 - $1 }' >"$dir/seconds"
        grep -qsE 'wine client error:[0-9a-f]+: ' "$dir"/err \
            "$dir"/terminal.log || return 0
        ((try == 2)) && return 0
        echo "$name: $(grep -hsE -m 1 'wine client error:' "$dir"/err \
            "$dir"/terminal.log), running it again"
        echo "$name" >>"$work/again"
    done
}

# --- The cases. Each is a function run by run_case in its directory.

case_unit_tests() {
    timeout 120 wine "$build/tests/jokemsg_tests.exe"
}

case_messages() {
    jokemsg "$@"
}

case_stdout_closed() {
    jokemsg 1 >&-
}

case_stdout_full() {
    jokemsg "${1:-1}" >/dev/full
}

# The reader goes away after the first message; the second write fails.
case_stdout_broken_pipe() {
    { jokemsg 2; echo $? >rc.jokemsg; } | head -c 2 # early reader: the case of a reader that goes away
}

case_unix_pipe_jokemsg() {
    printf 'typed\n' | { jokemsg 2; cat; }
}

case_unix_pipe_probe() {
    printf 'typed\n' | { probe key; cat; }
}

case_windows_pipe_jokemsg() {
    input_waiting pipe jokemsg.exe 2
}

case_windows_pipe_probe() {
    input_waiting pipe tests/windows/platform_probe.exe key
}

case_console_jokemsg() {
    on_terminal "$(printf '%q ' wine "$build/tests/windows/input_waiting.exe" \
        console result "$(windows_path "$build/jokemsg.exe") 2")"
}

case_console_probe() {
    on_terminal "$(printf '%q ' wine "$build/tests/windows/input_waiting.exe" \
        console result \
        "$(windows_path "$build/tests/windows/platform_probe.exe") key")"
}

case_null_probe() {
    probe key </dev/null
}

case_file_probe() {
    printf 'filedata\n' >input
    { probe key; cat; } <input
}

case_closed_probe() {
    probe key <&-
}

case_clock_probe() {
    date +%s.%N >host_before
    probe clock
    date +%s.%N >host_after
}

case_pause_probe() {
    probe pause 3
}

# The folder of a case of tests/pause_log.sh.
test_clock_case_name() { # name
    local name=${1//[^a-z0-9]/_}
    echo "test_clock_$name"
}

# Time passes only while the program sleeps. The arguments are 2 unless
# given.
case_test_clock() { # start sets [argument...]
    local start=$1 sets=$2
    shift 2
    FAKETIME="@$start" JOKEMSG_CLOCK="virtual $sets" JOKEMSG_CLOCK_LOG=clock.log \
        timeout 60 wine "$build/tests/windows/jokemsg_test_clock.exe" "${@:-2}"
}

# --- Checks on the files a case left.

# check_messages NAME FILE ARGUMENT...: the file holds the exact output of
# a run with these arguments for some seed below 60000, with CR LF line
# breaks and the slash options Windows reads.
check_messages() {
    local name=$1 file=$2
    shift 2
    # Comparing with CR LF line breaks, byte for byte, also checks that
    # every line ends so.
    if ! "$predict" --crlf --slash-help "$file" "$@" >"$file.seeds"; then
        failed "$name: no seed below 60000 gives this output with CR LF:"
        od -c "$file" | sed -n 1,20p
        return 1
    fi
}

# check_status NAME STATUS [STDERR]: the case exited with that status and
# wrote exactly that on standard error (nothing by default).
check_status() {
    local dir=$work/cases/$1
    if [ "$(cat "$dir/rc")" != "$2" ]; then
        failed "$1: exit status $(cat "$dir/rc"), expected $2"
        cat "$dir/err"
        # A case on a terminal keeps its program's words in files of its own.
        for file in "$dir/result" "$dir/terminal.log"; do
            [ -s "$file" ] && { echo "--- ${file##*/}:"; head -c 2000 "$file"; echo; }
        done
        return 1
    fi
    if ! printf '%s' "${3-}" | cmp -s - "$dir/err"; then
        failed "$1: unexpected standard error:"
        od -c "$dir/err" | sed -n 1,10p
        return 1
    fi
}

# check_bytes NAME FILE EXPECTED
check_bytes() {
    if ! printf '%s' "$3" | cmp -s - "$2"; then
        failed "$1: expected $(printf '%s' "$3" | od -An -c | tr -s ' '), got:"
        od -c "$2" | sed -n 1,20p
        return 1
    fi
}

# check_tail NAME FILE TAIL: FILE ends in TAIL, which is cut off into
# FILE.head.
check_tail() {
    local size
    size=$(printf '%s' "$3" | wc -c)
    if ! tail -c "$size" "$2" | cmp -s - <(printf '%s' "$3"); then
        failed "$1: output does not end in $(printf '%s' "$3" | od -An -c):"
        od -c "$2" | tail -5
        return 1
    fi
    head -c -"$size" "$2" >"$2.head"
}

# The seeds found, for the log: how many and the first.
seeds() {
    echo "$(wc -l <"$1") seeds, first: $(head -1 "$1")"
}

# The seed came from the clock: (seconds modulo 60) * 1000 + milliseconds
# is that of a moment just after the case started (wine takes a moment
# to start the program, longer on a busy machine).
check_seed_time() {
    if ! awk -v t="$(cat "$work/cases/$1/started")" '
        BEGIN { start = int(t * 1000) % 60000 }
        { if (($1 - start + 60000) % 60000 < 10000) ok = 1 }
        END { exit !ok }' "$2"; then
        failed "$1: no seed found is the clock of the start, $(cat "$work/cases/$1/started")"
        return 1
    fi
}

check_message_case() {
    local name=$1 dir=$work/cases/$1
    shift
    check_status "$name" 0 &&
        check_messages "$name" "$dir/out" "$@" &&
        check_seed_time "$name" "$dir/out.seeds" &&
        passed "$name: $(seeds "$dir/out.seeds")"
}

# What the core prints for these arguments, as Windows gives "/?" and line
# breaks; its first line anchors it, so that two empty outputs cannot
# agree.
check_core_text_case() { # name first-line argument...
    local name=$1 first=$2 dir=$work/cases/$1
    shift 2
    "$expected" --crlf --slash-help "$@" >"$dir/expected"
    if [ "$(head -n 1 "$dir/expected")" != "$first"$'\r' ]; then
        failed "$name: the core's text does not start with $first"
        return 1
    fi
    check_status "$name" 0 || return 1
    if ! cmp -s "$dir/expected" "$dir/out"; then
        failed "$name: not the core's text, which is:"
        od -c "$dir/expected" | sed -n 1,5p
        echo "but:"
        od -c "$dir/out" | sed -n 1,20p
        return 1
    fi
    passed "$name: the core's text, $(wc -l <"$dir/out") lines with CR LF"
}

check_nothing_case() {
    local dir=$work/cases/$1
    check_status "$1" 0 && check_bytes "$1" "$dir/out" "" &&
        passed "$1: nothing printed"
}

check_write_error() {
    local name=$1 dir=$work/cases/$1 rc=${2:-$work/cases/$1/rc}
    if [ "$(cat "$rc")" != 1 ]; then
        failed "$name: exit status $(cat "$rc"), expected 1"
    elif ! grep -qx $'jokemsg: write error: [^\r]*\r' "$dir/err" ||
        [ "$(wc -l <"$dir/err")" != 1 ]; then
        failed "$name: standard error is not one error line:"
        od -c "$dir/err" | sed -n 1,10p
    else
        passed "$name: exit status 1, $(tr -d '\r' <"$dir/err")"
    fi
}

# The run of count 3 took as long as its two pauses: a pause of n seconds
# lasts more than n - 1 and at most n seconds, and wine takes a moment to
# start and end the program, longer on a busy machine.
check_duration() {
    local dir=$work/cases/$1
    if awk -v t="$(cat "$dir/seconds")" '
        { sum = $2 + $3; if (t > sum - 2 && t <= sum + 10) ok = 1 }
        END { exit !ok }' "$dir/out.seeds"; then
        passed "$1: took $(cat "$dir/seconds") s, as the pauses predict"
    else
        failed "$1: took $(cat "$dir/seconds") s; pauses of the seeds found:"
        cat "$dir/out.seeds"
    fi
}

check_clock() {
    local dir=$work/cases/$1
    if awk -v before="$(cat "$dir/host_before")" \
        -v after="$(cat "$dir/host_after")" \
        '{ exit !($1 >= before - 0.5 && $1 <= after + 0.5) }' \
        <(tr -d '\r' <"$dir/out"); then
        passed "$1: $(tr -d '\r' <"$dir/out") within the host's clock"
    else
        failed "$1: clock $(cat "$dir/out"), host $(cat "$dir/host_before")" \
            "to $(cat "$dir/host_after")"
    fi
}

# A pause of 3 seconds ends at the first reading of the target second,
# sleeping a few times and using next to no processor time.
check_pause() {
    local dir=$work/cases/$1 line
    line=$(tr -d '\r' <"$dir/out")
    if awk '{ split($2, s, "."); split($4, e, ".");
              exit !(e[1] == s[1] + 3 && e[2] < 500 && $6 <= 6 && $8 < 100) }' \
        <<<"$line"; then
        passed "$1: $line"
    else
        failed "$1: $line"
    fi
}

# On the test clock the seed is exactly that of the start, so the
# milliseconds of the clock are checked, and the pause ends and sleeps as
# it must, also when the clock is set during it.
check_test_clock_case() { # row
    local name start seconds seed dir
    IFS='|' read -r name start _ seconds _ <<<"$1"
    dir=$work/cases/$(test_clock_case_name "$name")
    seed=$((10#${start:17:2} * 1000 + 10#${start:20:3}))
    check_status "$(test_clock_case_name "$name")" 0 || return 1
    "$predict" --crlf "$dir/out" 2 >"$dir/out.seeds"
    if ! grep -qx "$seed $seconds" "$dir/out.seeds"; then
        failed "test clock, $name: the output is not seed $seed's with CR LF:"
        od -c "$dir/out" | sed -n 1,10p
        return 1
    fi
    pause_problems windows "$dir/clock.log" "$seconds" >"$dir/problems"
    if [ -s "$dir/problems" ]; then
        failed "test clock, $name: $(paste -sd ';' "$dir/problems")"
        return 1
    fi
    passed "test clock, $name: seed $seed, $pause_sleeps sleeps in" \
        "$(pause_seconds) s, ${pause_late} ns late"
}

# --- Setup.

step "seed search for the host, from the core library"
build_expected "$work/host" jokemsg_predict >"$work/host.log" 2>&1 || {
    cat "$work/host.log"
    fail "building the seed search"
}

step "wine prefix"
if ! {
    timeout 300 wineboot -i && timeout 120 wineserver -w &&
        wineserver -p
} >"$work/wineboot.log" 2>&1; then
    cat "$work/wineboot.log"
    fail "creating the wine prefix"
fi

# --- Run every case at once; the pauses are real time.

step "running the cases under $(wine --version)"
run_case unit_tests case_unit_tests &
run_case no_argument case_messages &
run_case count_1 case_messages 1 &
run_case count_3 case_messages 3 &
run_case count_3_and_9 case_messages 3 9 &
run_case spaces_sign_and_letters case_messages '  +2xyz' &
run_case nothing_0 case_messages 0 &
run_case nothing_minus_0 case_messages -0 &
run_case nothing_abc case_messages abc &
run_case nothing_empty case_messages '' &
run_case nothing_65536 case_messages 65536 &
run_case help_slash case_messages '/?' &
run_case help_slash_then_count case_messages '/?' 3 &
run_case help_dashes case_messages --help &
# A clean run: on the test clock from a seed whose first values pick
# left-out messages, and on the real clock.
seed_34264='2026-12-21 12:34:34.264'
run_case clean_test_clock case_test_clock "$seed_34264" '' --clean 3 &
run_case clean_slash_test_clock case_test_clock "$seed_34264" '' /C 3 &
run_case clean_5 case_messages --clean 5 &
run_case clean_slash_C case_messages /C 5 &
run_case clean_slash_c case_messages /c 5 &
run_case clean_help case_messages /C '/?' &
run_case version case_messages --version &
# Near misses of the words that ask for help or the version: counts of 0.
near_misses=(slash_h:/h dash_question:-? slash_question_x:/?x slash_HELP:/HELP
    dash_h:-h HELP:--HELP help_is_x:--help=x versio:--versio)
for near in "${near_misses[@]}"; do
    run_case "nothing_${near%%:*}" case_messages "${near#*:}" &
done
run_case help_stdout_full case_stdout_full '/?' &
run_case stdout_closed case_stdout_closed &
run_case stdout_full case_stdout_full &
run_case stdout_broken_pipe case_stdout_broken_pipe &
run_case unix_pipe_jokemsg case_unix_pipe_jokemsg &
run_case unix_pipe_probe case_unix_pipe_probe &
run_case windows_pipe_jokemsg case_windows_pipe_jokemsg &
run_case windows_pipe_probe case_windows_pipe_probe &
run_case console_jokemsg case_console_jokemsg &
run_case console_probe case_console_probe &
run_case null_probe case_null_probe &
run_case file_probe case_file_probe &
run_case closed_probe case_closed_probe &
run_case clock_probe case_clock_probe &
run_case pause_probe case_pause_probe &
while IFS='|' read -r name start sets _; do
    run_case "$(test_clock_case_name "$name")" case_test_clock "$start" "$sets" &
done <<<"$clock_cases"
wait

step "checks"
c=$work/cases

if ! check_status unit_tests 0; then
    cat "$c/unit_tests/out"
elif ! grep -q '^\[  PASSED  \]' "$c/unit_tests/out"; then
    failed "unit_tests: no PASSED line:"
    cat "$c/unit_tests/out"
else
    passed "unit_tests: $(grep '^\[  PASSED  \]' "$c/unit_tests/out")"
fi

check_message_case no_argument
check_message_case count_1 1
check_message_case count_3 3 && check_duration count_3
check_message_case count_3_and_9 3 9
check_message_case spaces_sign_and_letters '  +2xyz'
for name in nothing_0 nothing_minus_0 nothing_abc nothing_empty nothing_65536; do
    check_nothing_case $name
done
check_core_text_case help_slash "Usage: jokemsg [--clean] [COUNT]" '/?'
check_core_text_case help_slash_then_count "Usage: jokemsg [--clean] [COUNT]" '/?' 3
check_core_text_case help_dashes "Usage: jokemsg [--clean] [COUNT]" --help
check_core_text_case clean_test_clock "" --seed=34264 --clean 3
check_core_text_case clean_slash_test_clock "" --seed=34264 /C 3
for name in clean_5:--clean clean_slash_C:/C clean_slash_c:/c; do
    check_message_case "${name%%:*}" "${name#*:}" 5
done
check_core_text_case clean_help "Usage: jokemsg [--clean] [COUNT]" /C '/?'
check_core_text_case version "jokemsg $(project_version)" --version
for near in "${near_misses[@]}"; do
    check_nothing_case "nothing_${near%%:*}"
done
check_write_error help_stdout_full

check_write_error stdout_closed
check_write_error stdout_full
if check_bytes stdout_broken_pipe "$c/stdout_broken_pipe/out" $'\r\n'; then
    check_write_error stdout_broken_pipe "$c/stdout_broken_pipe/rc.jokemsg"
fi

# Input waiting on standard input is still there after the run.
name=unix_pipe_jokemsg
check_status $name 0 && check_tail $name "$c/$name/out" $'typed\n' &&
    check_messages $name "$c/$name/out.head" 2 &&
    passed "$name: input left for the next reader"
name=unix_pipe_probe
if check_status $name 0 && grep -qx $'[01]\r' <(head -1 "$c/$name/out") &&
    check_tail $name "$c/$name/out" $'typed\n'; then
    passed "$name: key_waiting answered $(head -c 1 "$c/$name/out"), input left"
else
    failed "$name:"
    od -c "$c/$name/out" | sed -n 1,10p
fi
for where in windows_pipe console; do
    left="left in ${where#windows_}: typed"$'\r\n'
    name=${where}_probe
    check_status $name 0 && check_bytes $name "$c/$name/result" $'1\r\n'"$left" &&
        passed "$name: key_waiting answered 1, input left"
    name=${where}_jokemsg
    check_status $name 0 && check_tail $name "$c/$name/result" "$left" &&
        check_messages $name "$c/$name/result.head" 2 &&
        passed "$name: input left for the next reader"
done
for name in null_probe closed_probe; do
    check_status $name 0 && check_bytes $name "$c/$name/out" $'0\r\n' &&
        passed "$name: key_waiting answered 0"
done
check_status file_probe 0 &&
    check_bytes file_probe "$c/file_probe/out" $'0\r\nfiledata\n' &&
    passed "file_probe: key_waiting answered 0, file left unread"

check_status clock_probe 0 && check_clock clock_probe
check_status pause_probe 0 && check_pause pause_probe
while read -r row; do
    check_test_clock_case "$row"
done <<<"$clock_cases"

echo "wine: $(find "$c" -mindepth 1 -maxdepth 1 -type d | wc -l) cases," \
    "$(cat "$work/again" 2>/dev/null | wc -l) run again after a wine client error"
summary "Windows"
