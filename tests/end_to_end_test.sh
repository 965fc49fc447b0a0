#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the built program itself: every row of tests/cases.tsv that applies
# to this platform, then what only a run of the real program shows. A row
# runs with libfaketime fixing the clock at its start, so every byte of the
# output is known in advance: its clock then moves 11 seconds at every
# reading, which ends any pause at its first poll. (A clock that runs, even
# at real speed, lets the milliseconds of the seed drift with the time the
# program takes to start.) The cases that pause, those of
# tests/pause_cases.sh among them, run on the test clock, on which time
# passes only while the program sleeps, so that each pause's end, its
# sleeps and its readings are known exactly from the clock's log, also when
# the clock is set during it, however fast the machine is. The groups of
# cases run side by side.
#
# The platform is linux, natively and under an emulator, unless
# JOKEMSG_PLATFORM names another whose program this is (node: the npm
# package's command). JOKEMSG_CASES=PATTERN runs only the cases whose names
# match it.
# Usage: end_to_end_test.sh [EMULATOR [ARGUMENT...]] PATH-TO-JOKEMSG
set -u
jokemsg=("$@")
platform=${JOKEMSG_PLATFORM:-linux}

source "$(dirname "$0")/../scripts/lib/core.sh"

source "$(dirname "$0")/../scripts/lib/clocks.sh"

source "$(dirname "$0")/../scripts/lib/jobs.sh"
source "$(dirname "$0")/cases.sh"
t_use_fake_clock "${jokemsg[@]}"
source "$(dirname "$0")/pause_cases.sh"
work=$t_work
# The core's programs run under the same emulator as the program.
core_runner=("${jokemsg[@]:0:${#jokemsg[@]}-1}")

# What the core prints for a command line, at a seed.
core_file() { # file seed argument...
    core_output "$1" --seed="$2" -- "${@:3}"
}

# libfaketime runs its clock in floating point, and at a rate reads some
# times a millisecond short (12:34:15.614 as .613, a seed too low); half a
# millisecond more makes it read the row's millisecond. The fake clocks
# built here read exactly three digits, and exactly.
half_millisecond=
[ -n "${JOKEMSG_FAKETIME_LIBRARY:-}" ] || half_millisecond=5

# A case of the table, or one of this runner's judged as one: run on its
# clock, then judged by the table's rules, with its status and standard
# error. The limit only stops a run that hangs (see stdin_run).
run_row() {
    local dir
    dir=$(mktemp -d "$work/row.XXXXXX")
    t_at "@$case_clock$half_millisecond i11" timeout 60 "${jokemsg[@]}" "${case_arguments[@]}" \
        >"$dir/out" 2>"$dir/err"
    t_check_status "$case_name: status" 0 "$?"
    compare_with_core "$case_name" "$dir/out"
    t_check "$case_name: stderr" "" "$(cat "$dir/err")"
}

# The table's rows, and the longest argument the kernel passes, which no
# other platform's command line holds.
table_cases() {
    each_case_compared "$platform" run_row
    one_case "$platform" run_row "longest argument, value 1" "2026-12-21 12:34:12.345" \
        messages:1 "$(printf '%0131071d' 1)"
    one_case "$platform" run_row "longest argument, value 0" "2026-12-21 12:34:12.345" \
        messages:0 "-$(printf '%0131070d' 0)"
}

# The kind of sleep the pause takes, for pause_problems: the build's
# choice, or the one its runner gives (Node's).
sleep_kind=${JOKEMSG_SLEEP:-}
if [ -z "$sleep_kind" ]; then
    echo "the kind of sleep is not given (JOKEMSG_SLEEP)"
    exit 1
fi

# Whatever standard input is, the pause neither reads it nor spins on it:
# what was waiting is still there afterwards, and the clock's log shows a
# pause that slept, not one that polled. On the test clock, where time
# passes only while the program sleeps: seed 12345 pauses 6 seconds.
stdin_case() { # kind
    local name="stdin $1" dir=$work/stdin-$1
    mkdir "$dir"
    case $1 in
    pipe) printf 'typed\n' | {
        stdin_run "$dir"
        cat >"$dir/left"
    } ;;
    file) printf 'in a file\n' >"$dir/input" && {
        stdin_run "$dir"
        cat >"$dir/left"
    } <"$dir/input" ;;
    eof) true | stdin_run "$dir" ;;
    null) stdin_run "$dir" </dev/null ;;
    closed) stdin_run "$dir" <&- ;;
    esac
    t_check_status "$name: status" 0 "$(cat "$dir/status")"
    core_file "$dir/expected" 12345 2
    t_check "$name: output" "$(cat -A "$dir/expected")" "$(cat -A "$dir/out")"
    t_check "$name: stderr" "" "$(cat "$dir/err")"
    t_check "$name: pause" "" "$(pause_problems "$sleep_kind" "$dir/clock.log" 6)"
    t_check "$name: no busy wait" "" "$(busy_wait_problems "$dir/clock.log" 6)"
    case $1 in
    pipe) t_check "$name: input left unread" "typed" "$(cat "$dir/left")" ;;
    file) t_check "$name: input left unread" "in a file" "$(cat "$dir/left")" ;;
    esac
}

# A run of two on the virtual clock, its standard input left as it is.
# The limit of 60 s only stops a run that hangs: on two processors beside
# four busy loops, the slowest of twenty such runs took 0.08 s natively,
# and a start under qemu-riscv64 0.12 s, some 500 times less.
stdin_run() { # dir
    t_on_test_clock "2026-12-21 12:34:12.345" virtual "$1/clock.log" \
        timeout 60 "${jokemsg[@]}" 2 >"$1/out" 2>"$1/err"
    echo "$?" >"$1/status"
}

# Each write to standard output takes at most 7 bytes (short_writes,
# preloaded with the test clock): every message still arrives whole, in
# order, the rest of each written after its first bytes. Node's own tests
# make writes of a byte at a time (tests/node/hostile.test.js). The limit
# only stops a run that hangs (see stdin_run).
short_writes() {
    local name="writes that take 7 bytes at a time" dir=$work/short
    if [ "$platform" = node ]; then
        t_skipped "$name" "the library is the C library's; Node's tests have writes of a byte"
        return 0
    fi
    mkdir "$dir"
    t_on_test_clock "2026-12-21 12:34:12.345" virtual /dev/null \
        env "$t_preload=$t_exact_clock_library:${JOKEMSG_SHORT_WRITES_LIBRARY:?short_writes is needed}" \
        timeout 60 "${jokemsg[@]}" 3 >"$dir/out" 2>"$dir/err"
    t_check_status "$name: status" 0 "$?"
    core_file "$dir/expected" 12345 3
    t_check "$name: output" "$(cat -A "$dir/expected")" "$(cat -A "$dir/out")"
    t_check "$name: stderr" "" "$(cat "$dir/err")"
}

# A monotonic clock that stands still while time passes, as a
# hypervisor's may: each sleep of the pause has slept all it asked by the
# realtime clock, so none woke early, and the pause of seed 12345, 6 s of
# sleeps a second at most where the sleep is relative, ends on time, as
# on any clock. Taking the monotonic clock's word alone, three or five
# such sleeps would end the run. The limit only stops a run that hangs
# (see stdin_run).
still_monotonic() {
    local name="pause on a monotonic clock that stands still" dir=$work/still
    mkdir "$dir"
    t_on_test_clock "2026-12-21 12:34:12.345" "virtual still-monotonic" "$dir/clock.log" \
        timeout 60 "${jokemsg[@]}" 2 >"$dir/out" 2>"$dir/err"
    t_check_status "$name: status" 0 "$?"
    core_file "$dir/expected" 12345 2
    t_check "$name: output" "$(cat -A "$dir/expected")" "$(cat -A "$dir/out")"
    t_check "$name: stderr" "" "$(cat "$dir/err")"
    t_check "$name: pause" "" "$(pause_problems "$sleep_kind" "$dir/clock.log" 6)"
    t_check "$name: no busy wait" "" "$(busy_wait_problems "$dir/clock.log" 6)"
}

# A pause across the second at which a signed 32-bit clock overflows:
# seed 6622 pauses 2 seconds, so from 03:14:06.622 the pause ends at the
# first reading of 2038-01-19 03:14:08 (2^31 seconds). On the virtual
# clock the log says when that came, in the test's time: a clock that
# wrapped there would end the pause at once, or never; a sleep of whole
# seconds, blind to where in the second it began, at 03:14:08.622; a sleep
# aimed at another second, in that one. The test clock cases hold the
# same pause; this one runs on whichever exact clock the program takes,
# Node's too, and counts its readings and sleeps.
across_2038() {
    local name="pause across 2038" dir=$work/2038
    mkdir "$dir"
    # The limit only stops a run that hangs (see stdin_run).
    t_on_test_clock "2038-01-19 03:14:06.622" virtual "$dir/clock.log" \
        timeout 60 "${jokemsg[@]}" 2 >"$dir/out" 2>"$dir/err"
    t_check_status "$name: status" 0 "$?"
    core_file "$dir/expected" 6622 2
    t_check "$name: output, seed 6622" "$(cat -A "$dir/expected")" "$(cat -A "$dir/out")"
    t_check "$name: stderr" "" "$(cat "$dir/err")"
    pause_in_log "$dir/clock.log" 2
    t_check "$name: the second message at the first reading of 2^31 s" \
        "at 2147483648000000000 ns, the first at or past it" \
        "at ${pause_end:-no reading} ns, $([ "$pause_first" = yes ] || echo "not ")the first at or past it"
    t_check "$name: pause" "" "$(pause_problems "$sleep_kind" "$dir/clock.log" 2)"
    t_check "$name: no busy wait" "" "$(busy_wait_problems "$dir/clock.log" 2)"
}

# A reader that goes away ends the program at its next write, by SIGPIPE
# as with other tools, quietly: a run after its first message, not after
# the rest of 65535; and the list, which is short enough to fit whole in a
# pipe, so its reader has gone before the first write.
vanished_reader() {
    local dir=$work/vanished gone
    mkdir "$dir"
    if t_selected "vanished reader"; then
        # The reader is this shell's child, to be waited for: a process
        # substitution on a command's redirection would leave $! unset.
        local reader status
        exec {reader}> >(head -c 1 >"$dir/first")
        # The limits of 60 s only stop a run that hangs (see stdin_run).
        timeout 60 "${jokemsg[@]}" -1 2>"$dir/err" 1>&"$reader"
        status=$?
        exec {reader}>&-
        wait "$!"
        t_check_status "vanished reader: status" 141 "$status"
        t_check "vanished reader: first byte" " 0a" "$(od -An -tx1 "$dir/first")"
        t_check "vanished reader: stderr" "" "$(cat "$dir/err")"
    fi
    # Where whoever started it ignores SIGPIPE (a shell's trap '' PIPE,
    # which its children inherit), the write fails instead, and says why.
    # On the virtual clock, so that the pauses take no time.
    if t_selected "vanished reader, SIGPIPE ignored"; then
        local reader status
        exec {reader}> >(head -c 1 >/dev/null)
        (
            trap '' PIPE
            t_on_test_clock "2026-12-21 12:34:12.345" virtual /dev/null \
                timeout 60 "${jokemsg[@]}" -1 2>"$dir/ignored.err" 1>&"$reader"
        )
        status=$?
        exec {reader}>&-
        wait "$!"
        t_check_status "vanished reader, SIGPIPE ignored: status" 1 "$status"
        t_check "vanished reader, SIGPIPE ignored: stderr" "jokemsg: write error: Broken pipe" \
            "$(cat "$dir/ignored.err")"
    fi
    if t_selected "vanished reader of --list"; then
        exec {gone}> >(:)
        wait "$!"
        timeout 60 "${jokemsg[@]}" --list 1>&"$gone" 2>"$dir/list.err"
        t_check_status "vanished reader of --list: status" 141 "$?"
        exec {gone}>&-
        t_check "vanished reader of --list: stderr" "" "$(cat "$dir/list.err")"
    fi
}

# The cases of tests/pause_cases.sh: the run's bytes are the core's at the
# seed of its start. The limit only stops a run that hangs (see
# stdin_run).
test_clock_cases() {
    local name start sets seconds dir
    while IFS='|' read -r name start sets seconds _; do
        [ -n "$name" ] || continue
        name="test clock, $name"
        t_selected "$name" || continue
        # A program that is not a C library's, such as the npm package's,
        # cannot take the test clock; its own tests time its pause instead,
        # and its runner says so with JOKEMSG_NO_TEST_CLOCK=1.
        if [ -n "${JOKEMSG_NO_TEST_CLOCK:-}" ]; then
            t_skipped "$name" "the program cannot take the test clock"
            continue
        fi
        dir=$(mktemp -d "$work/clock.XXXXXX")
        t_on_test_clock "$start" "virtual $sets" "$dir/clock.log" \
            timeout 60 "${jokemsg[@]}" 2 >"$dir/out" 2>"$dir/err"
        t_check_status "$name: status" 0 "$?"
        core_file "$dir/expected" "$(clock_seed "$start")" 2
        t_check "$name: output" "$(cat -A "$dir/expected")" "$(cat -A "$dir/out")"
        t_check "$name: stderr" "" "$(cat "$dir/err")"
        t_check "$name: pause" "" \
            "$(pause_problems "$sleep_kind" "$dir/clock.log" "$seconds")"
    done <<<"$clock_cases"
}

# Every byte value reaches the count conversion unchanged: only a space, a
# tab or a plus sign in front of the 1 still gives one message. (A minus
# sign would ask for 65535, and digits are the table's.)
byte_loop() {
    local code name byte
    core_file "$work/byte.one" 12345 1
    for code in $(seq 1 255); do
        case $code in 45 | 4[89] | 5[0-7]) continue ;; esac
        name="byte $code before 1"
        t_selected "$name" || continue
        byte=$(printf '%b' "\\0$(printf '%03o' "$code")")
        [ "$code" -eq 10 ] && byte=$'\n' # lost by the command substitution
        t_at "@2026-12-21 12:34:12.345 i11" "${jokemsg[@]}" "${byte}1" >"$work/byte.out"
        case $code in
        9 | 32 | 43) t_check "$name" "$(cat -A "$work/byte.one")" "$(cat -A "$work/byte.out")" ;;
        *) t_check "$name" "" "$(cat -A "$work/byte.out")" ;;
        esac
    done
}

# Each message is out before the pause that follows it, also where
# standard output is no terminal: the clock's log goes into the same pipe
# as the output, so the order of the two shows whether the first message
# came before the pause's first reading. Seed 0 pauses 11 seconds, on the
# virtual clock. The limit only stops a run that hangs (see stdin_run).
live_write() {
    local name="written out before the pause"
    t_on_test_clock "2026-12-21 12:34:00.000" virtual /dev/stdout \
        timeout 60 "${jokemsg[@]}" 2 2>"$work/live.err" | cat >"$work/live"
    t_check_status "$name: status" 0 "${PIPESTATUS[0]}"
    core_file "$work/live.expected" 0 1
    # The output up to the second reading, which starts the pause.
    t_check "$name" "$(cat -A "$work/live.expected")" "$(awk '
        /^read (realtime|monotonic) -?[0-9]+ [0-9]+$/ { if ($2 == "realtime" && ++reads == 2) exit; next }
        /^sleep [0-9]+ [0-9]+ (for|until-realtime|until-monotonic) -?[0-9]+$/ { next }
        /^set [0-9]+ -?[0-9]+ -?[0-9]+$/ { next }
        { print }' "$work/live" | cat -A)"
}

# Standard output on /dev/null, opened for reading and writing, as a
# daemon's is: written like any other, so the run goes on to its pause
# and ends with 0. The limit only stops a run that hangs (see stdin_run).
read_write_null() {
    local name="stdout on /dev/null, opened for reading and writing" dir=$work/rdwr
    mkdir "$dir"
    t_on_test_clock "2026-12-21 12:34:12.345" virtual "$dir/clock.log" \
        timeout 60 "${jokemsg[@]}" 2 1<>/dev/null 2>"$dir/err"
    t_check_status "$name: status" 0 "$?"
    t_check "$name: stderr" "" "$(cat "$dir/err")"
    t_check "$name: pause" "" "$(pause_problems "$sleep_kind" "$dir/clock.log" 6)"
}

# A failed write ends the run at once with status 1 and one line: seed 0
# would pause 11 seconds before the next message, and the log of the
# virtual clock shows no sleep. (The test clock keeps its log clear of a
# closed standard output.) The limit only stops a run that hangs (see
# stdin_run).
failed_write() { # name expected-reason full|closed argument
    t_selected "$1" || return 0
    if [ "$3" = closed ] && [ "$platform" = node ]; then
        t_skipped "$1" "node gives a closed standard output /dev/null, opened for reading and writing, before the script starts, as a daemon's is opened"
        return 0
    fi
    case $3 in
    full) t_on_test_clock "2026-12-21 12:34:00.000" virtual "$work/write.log" \
        timeout 60 "${jokemsg[@]}" "$4" >/dev/full 2>"$work/err" ;;
    closed) t_on_test_clock "2026-12-21 12:34:00.000" virtual "$work/write.log" \
        timeout 60 "${jokemsg[@]}" "$4" >&- 2>"$work/err" ;;
    esac
    t_check_status "$1: status" 1 "$?"
    t_check "$1: stderr" "jokemsg: write error: $2" "$(cat "$work/err")"
    t_check "$1: no pause" "" "$(grep '^sleep ' "$work/write.log" 2>/dev/null)"
}

t_job table table_cases
for kind in pipe file eof null closed; do
    t_selected "stdin $kind" && t_job "stdin $kind" stdin_case "$kind"
done
t_selected "pause across 2038" && t_job 2038 across_2038
t_selected "pause on a monotonic clock that stands still" && t_job still still_monotonic
t_selected "stdout on /dev/null, opened for reading and writing" && t_job rdwr read_write_null
t_selected "writes that take 7 bytes at a time" && t_job short short_writes
t_job vanished vanished_reader
t_job clock test_clock_cases
t_job bytes byte_loop

t_selected "written out before the pause" && live_write
failed_write "full device" "No space left on device" full 3
failed_write "closed stdout" "Bad file descriptor" closed 3
failed_write "--help, full device" "No space left on device" full --help
failed_write "--version, closed stdout" "Bad file descriptor" closed --version
failed_write "--list, full device" "No space left on device" full --list
t_jobs_done checks

t_summary e2e
