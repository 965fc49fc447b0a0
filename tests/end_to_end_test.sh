#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the built program itself: every row of tests/cases.tsv that applies
# to this platform, then what only a run of the real program shows. A row
# runs with libfaketime fixing the clock at its start, so every byte of the
# output is known in advance: its clock then moves 11 seconds at every
# reading, which ends any pause at its first poll. (A clock that runs, even
# at real speed, lets the milliseconds of the seed drift with the time the
# program takes to start.) The cases that must really pause run on the
# real clock. The cases of tests/pause_log.sh run on the test clock, on
# which time passes only while the program sleeps, so that each pause's end
# and sleeps are known exactly, also when the clock is set during it. The
# groups of cases run side by side.
#
# The platform is linux, natively and under an emulator, unless
# JOKEMSG_PLATFORM names another whose program this is (node: the npm
# package's command). JOKEMSG_CASES=PATTERN runs only the cases whose names
# match it.
# Usage: end_to_end_test.sh [EMULATOR [ARGUMENT...]] PATH-TO-JOKEMSG
set -u
jokemsg=("$@")
platform=${JOKEMSG_PLATFORM:-linux}

source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/cases.sh"
use_fake_clock "${jokemsg[@]}"
source "$(dirname "$0")/pause_log.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
# error.
run_row() {
    local dir
    dir=$(mktemp -d "$work/row.XXXXXX")
    at "@$case_clock$half_millisecond i11" timeout 60 "${jokemsg[@]}" "${case_arguments[@]}" \
        >"$dir/out" 2>"$dir/err"
    check "$case_name: status" 0 "$?"
    compare_with_core "$case_name" "$dir/out"
    check "$case_name: stderr" "" "$(cat "$dir/err")"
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

# Two messages in the format, whatever they are: for runs on the real clock.
two_messages() { # file
    awk 'NR % 2 == 1 && $0 != "" { bad = 1 } NR % 2 == 0 && $0 == "" { bad = 1 }
         END { print (NR == 4 && !bad) ? "two messages" : "not two messages" }' "$1"
}

# What the program takes to start and end, in processor seconds, for
# check_no_busy_wait: a run of no message.
start_cost() { # file
    local TIMEFORMAT='%U %S'
    { time "${jokemsg[@]}" 0; } 2>"$1"
}

# Whatever standard input is, the pause neither reads it nor spins on it:
# what was waiting is still there afterwards, and a pause of 2 to 11
# seconds costs far less processor time than the seconds a busy loop would
# burn. On the real clock.
stdin_case() { # kind
    local name="stdin $1" dir=$work/stdin-$1 TIMEFORMAT='%R %U %S'
    mkdir "$dir"
    start_cost "$dir/start"
    case $1 in
    pipe) printf 'typed\n' | {
        time "${jokemsg[@]}" 2 >"$dir/out"
        cat >"$dir/left"
    } ;;
    file) printf 'in a file\n' >"$dir/input" && {
        time "${jokemsg[@]}" 2 >"$dir/out"
        cat >"$dir/left"
    } <"$dir/input" ;;
    eof) true | { time "${jokemsg[@]}" 2 >"$dir/out"; } ;;
    null) time "${jokemsg[@]}" 2 >"$dir/out" </dev/null ;;
    closed) time "${jokemsg[@]}" 2 >"$dir/out" <&- ;;
    esac 2>"$dir/time"
    local user sys start_user start_sys
    read -r _ user sys <"$dir/time"
    read -r start_user start_sys <"$dir/start"
    check_no_busy_wait "$name" "$user" "$sys" "$start_user" "$start_sys"
    check "$name: output" "two messages" "$(two_messages "$dir/out")"
    case $1 in
    pipe) check "$name: input left unread" "typed" "$(cat "$dir/left")" ;;
    file) check "$name: input left unread" "in a file" "$(cat "$dir/left")" ;;
    esac
}

# A pause across the second at which a signed 32-bit clock overflows, on a
# running clock: seed 6622 pauses 2 seconds, so from 03:14:06.622 the pause
# ends 1.378 s later, at the first reading of 2038-01-19 03:14:08 (2^31
# seconds). A clock that wrapped there would end it at once, or never; a
# sleep of whole seconds, blind to where in the second it began, would end
# it at 03:14:08.622, 2 s after the start. The clock runs from the moment
# libfaketime starts, so a loaded machine may take some milliseconds more
# to the seed's reading, and another seed of that second, with a pause of
# its own, comes up: the run is held to the first seed from 6622 on that
# explains its output, and to that seed's pause. It is timed from the first
# message to the second, so that the time the program takes to start and
# to end does not count. (The pause takes its own first reading after the
# first message, in the same second unless the program takes more than
# 0.378 s to write it.)
# Its processor time is that of a pause that sleeps. This is the one check
# of a pause's length on the real clock, kept for the programs that cannot
# take the test clock (Node's).
across_2038() {
    local name="pause across 2038" dir=$work/2038 TIMEFORMAT='%U %S'
    mkdir "$dir"
    start_cost "$dir/start"
    { time at "@2038-01-19 03:14:06.622" timeout 20 "${jokemsg[@]}" 2 \
        2>"$dir/err"; } 2>"$dir/time" | {
        local blank='' text='' first blank2='' text2='' second
        IFS= read -r blank && IFS= read -r text
        first=$EPOCHREALTIME
        IFS= read -r blank2 && IFS= read -r text2
        second=$EPOCHREALTIME
        printf '%s\n%s\n%s\n%s\n' "$blank" "$text" "$blank2" "$text2" >"$dir/out"
        cat >>"$dir/out"
        echo "$first $second" >"$dir/times"
    }
    check "$name: status" 0 "${PIPESTATUS[0]}"
    local seed pause
    for seed in $(seq 6622 6999) 6622; do
        core_file "$dir/expected" "$seed" 2
        ! cmp -s "$dir/expected" "$dir/out" || break
    done
    pause=$(core_run expected --pauses --seed="$seed" -- 2)
    check "$name: output, seed $seed of its start's second" \
        "$(cat -A "$dir/expected")" "$(cat -A "$dir/out")"
    check "$name: stderr" "" "$(cat "$dir/err")"
    local user sys start_user start_sys start end took
    read -r user sys <"$dir/time"
    read -r start_user start_sys <"$dir/start"
    check_no_busy_wait "$name" "$user" "$sys" "$start_user" "$start_sys"
    read -r start end <"$dir/times"
    took=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
    # Not early (less the moment from the first reading to the first
    # message reaching us), and not as late as a blind sleep: 2 s, less
    # however late the first message reached us. On 2 processors kept busy
    # (bench/pause_across_2038.sh, 2 to 6 busy loops) the pause took up to
    # 1.40 s, natively and on Node; timed to the end of output, as it once
    # was, Node's exit took it to 1.68 s, near the 1.75 s then allowed.
    # 1.9 s (its due time and 0.52 s) leaves a loaded machine half a
    # second, and a blind sleep (2.01 s natively) still fails: it lasts the
    # whole pause, and every seed of the second from 6622 on starts at
    # least 0.622 s into it.
    # For another seed, the same bounds about its own pause and start.
    check "$name: ends on time ($took s, a pause of $pause s from .${seed:1})" yes \
        "$(awk -v t="$took" -v p="$pause" -v ms="${seed:1}" '
            BEGIN { due = p - ms / 1000; print (t > due - 0.1 && t < due + 0.52) ? "yes" : "no" }')"
}

# A reader that goes away ends the program at its next write, by SIGPIPE
# as with other tools, quietly: a run after its first message, not after
# the rest of 65535; and the list, which is short enough to fit whole in a
# pipe, so its reader has gone before the first write.
vanished_reader() {
    local dir=$work/vanished gone
    mkdir "$dir"
    if selected "vanished reader"; then
        timeout 60 "${jokemsg[@]}" -1 2>"$dir/err" > >(head -c 1 >"$dir/first")
        check "vanished reader: status" 141 "$?"
        wait "$!"
        check "vanished reader: first byte" " 0a" "$(od -An -tx1 "$dir/first")"
        check "vanished reader: stderr" "" "$(cat "$dir/err")"
    fi
    if selected "vanished reader of --list"; then
        exec {gone}> >(:)
        wait "$!"
        timeout 60 "${jokemsg[@]}" --list 1>&"$gone" 2>"$dir/list.err"
        check "vanished reader of --list: status" 141 "$?"
        exec {gone}>&-
        check "vanished reader of --list: stderr" "" "$(cat "$dir/list.err")"
    fi
}

# The cases of tests/pause_log.sh: the run's bytes are the core's at the
# seed of its start.
test_clock_cases() {
    local name start sets seconds dir
    while IFS='|' read -r name start sets seconds _; do
        [ -n "$name" ] || continue
        name="test clock, $name"
        selected "$name" || continue
        # A program that is not a C library's, such as the npm package's,
        # cannot take the test clock; its own tests time its pause instead,
        # and its runner says so with JOKEMSG_NO_TEST_CLOCK=1.
        if [ -n "${JOKEMSG_NO_TEST_CLOCK:-}" ]; then
            skipped "$name" "the program cannot take the test clock"
            continue
        fi
        dir=$(mktemp -d "$work/clock.XXXXXX")
        on_test_clock "$start" "virtual $sets" "$dir/clock.log" \
            timeout 60 "${jokemsg[@]}" 2 >"$dir/out" 2>"$dir/err"
        check "$name: status" 0 "$?"
        core_file "$dir/expected" "$(clock_seed "$start")" 2
        check "$name: output" "$(cat -A "$dir/expected")" "$(cat -A "$dir/out")"
        check "$name: stderr" "" "$(cat "$dir/err")"
        check "$name: pause" "" \
            "$(pause_problems "${JOKEMSG_SLEEP:?}" "$dir/clock.log" "$seconds")"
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
        selected "$name" || continue
        byte=$(printf '%b' "\\0$(printf '%03o' "$code")")
        [ "$code" -eq 10 ] && byte=$'\n' # lost by the command substitution
        at "@2026-12-21 12:34:12.345 i11" "${jokemsg[@]}" "${byte}1" >"$work/byte.out"
        case $code in
        9 | 32 | 43) check "$name" "$(cat -A "$work/byte.one")" "$(cat -A "$work/byte.out")" ;;
        *) check "$name" "" "$(cat -A "$work/byte.out")" ;;
        esac
    done
}

# Each message is out before the pause that follows it, also into a file:
# seed 0 pauses 11 seconds after the first message. (Started without at(),
# so that $! is the program itself.)
live_write() {
    local name="written out before the pause" pid
    env "$preload=$exact_clock_library" \
        FAKETIME="@2026-12-21 12:34:00.000" "${jokemsg[@]}" 2 >"$work/live" &
    pid=$!
    wait_until 5 test -s "$work/live"
    kill "$pid"
    wait "$pid" 2>/dev/null
    core_file "$work/live.expected" 0 1
    check "$name" "$(cat -A "$work/live.expected")" "$(cat -A "$work/live")"
}

# A failed write ends the run at once with status 1 and one line. Seed 0
# would pause 11 seconds before the next message; the timeout of 5 shows
# that no pause was taken. libfaketime opens a file of its own, which would
# take the place of a closed stdout, so that case runs on the real clock.
failed_write() { # name expected-reason full|closed argument
    selected "$1" || return 0
    case $3 in
    full) at "@2026-12-21 12:34:00.000" timeout 5 "${jokemsg[@]}" "$4" >/dev/full 2>"$work/err" ;;
    closed) timeout 5 "${jokemsg[@]}" "$4" >&- 2>"$work/err" ;;
    esac
    check "$1: status" 1 "$?"
    check "$1: stderr" "jokemsg: write error: $2" "$(cat "$work/err")"
}

in_job table table_cases
for kind in pipe file eof null closed; do
    selected "stdin $kind" && in_job "stdin $kind" stdin_case "$kind"
done
selected "pause across 2038" && in_job 2038 across_2038
in_job vanished vanished_reader
in_job clock test_clock_cases
in_job bytes byte_loop

selected "written out before the pause" && live_write
failed_write "full device" "No space left on device" full 3
failed_write "closed stdout" "Bad file descriptor" closed 3
failed_write "--help, full device" "No space left on device" full --help
failed_write "--version, closed stdout" "Bad file descriptor" closed --version
failed_write "--list, full device" "No space left on device" full --list
jobs_done

summary e2e
