#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the built program itself. libfaketime fixes the clock at start, so
# every byte of the output is known in advance: its clock then moves 11 seconds
# at every reading, which ends any pause at its first poll. (A clock that
# runs, even at real speed, lets the milliseconds of the seed drift with the
# time the program takes to start.) The cases that must really pause run on
# the real clock, in parallel. The cases of tests/pause_log.sh run on the
# test clock, on which time passes only while the program sleeps, so that
# each pause's end and sleeps are known exactly, also when the clock is set
# during it.
# Usage: end_to_end_test.sh [EMULATOR [ARGUMENT...]] PATH-TO-JOKEMSG
# shellcheck disable=SC2034,SC2154 # clocks, messages and texts are set and read by name
set -u
jokemsg=("$@")

source "$(dirname "$0")/common.sh"
use_fake_clock "${jokemsg[@]}"
source "$(dirname "$0")/pause_log.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seed_0='2026-12-21 12:34:00.000'
seed_12345='2026-12-21 12:34:12.345'
seed_9601='2026-12-21 12:34:09.601'
seed_34264='2026-12-21 12:34:34.264'
after_2038='2040-06-01 10:20:12.345'
after_unsigned_32_bits='2106-03-01 10:20:12.345'
m0=$'\nThis is not an error\n'
m112=$'\nI never\n'
m55=$'\nYou have just won a walk on part in the program Fantasy Island\n'
m154=$'\nthis message has arrived too late\n'
m157=$'\nI know you better than you know yourself\n'
m183=$'\ninterplanetary address is invalid\n'
m187=$'\nthat was a tangential remark\n'
m190=$'\nmy infarcts are fuddled\n'
m228=$'\nKilled\t1\t(/etc/init)\n'

# What the core itself prints for --help and --version: the fake platform
# run by a helper built beside the program, under the same emulator. The
# text's first line anchors it, so that two empty outputs cannot agree.
emulator=("${jokemsg[@]:0:${#jokemsg[@]}-1}")
core_prints() { # argument...
    "${emulator[@]}" "${JOKEMSG_EXPECTED:?no jokemsg_expected given}" "$@"
    printf x # keeps the final line break from the command substitution
}
core_text() { # variable argument...
    local text
    text=$(core_prints "${@:2}")
    printf -v "$1" '%s' "${text%x}"
}
core_text usage_text --help
core_text version_text --version
# Seed 34264's first five values pick messages a clean run leaves out.
core_text clean_1 --seed=34264 --clean
core_text clean_3 --seed=34264 --clean 3
core_text plain_5 --seed=34264 5
check "the core's usage text" "Usage: jokemsg [--clean] [COUNT]" "${usage_text%%$'\n'*}"
check "the core's version text" "jokemsg ${JOKEMSG_VERSION:?}" "${version_text%%$'\n'*}"
check "the core's clean run differs from its plain run" yes \
    "$([ -n "$clean_3" ] && [ "$clean_3" != "${plain_5:0:${#clean_3}}" ] && echo yes)"

expect() { # message variables, printed as cat -A shows them
    local name text=
    for name in "$@"; do text+=${!name}; done
    printf '%s' "$text" | cat -A
}

# Runs jokemsg from a fixed clock and checks its output, status and stderr.
run_case() { # name time expected-messages args...
    local name=$1 time=$2 expected=$3
    shift 3
    at "@$time i11" timeout 60 "${jokemsg[@]}" "$@" \
        >"$work/out" 2>"$work/err"
    check "$name: status" 0 "$?"
    check "$name: output" "$(expect $expected)" "$(cat -A "$work/out")"
    check "$name: stderr" "" "$(cat "$work/err")"
}

# Two messages in the format, whatever they are: for runs on the real clock.
two_messages() { # file
    awk 'NR % 2 == 1 && $0 != "" { bad = 1 } NR % 2 == 0 && $0 == "" { bad = 1 }
         END { print (NR == 4 && !bad) ? "two messages" : "not two messages" }' "$1"
}

# A reader that goes away ends the program at its next write, by SIGPIPE
# as with other tools, not after the rest of 65535 messages.
{
    timeout 60 "${jokemsg[@]}" -1 2>"$work/vanished.err" | head -c 1 >"$work/first" # early reader: the case of a reader that goes away
    echo "${PIPESTATUS[0]}" >"$work/vanished.status"
} &

# Whatever standard input is, the pause neither reads it nor spins on it:
# what was waiting is still there afterwards, and a pause of 2 to 11
# seconds costs far less CPU than the seconds a busy loop would burn. These
# run on the real clock, in the background while the rest goes on.
stdin_case() { # kind
    local TIMEFORMAT='%R %U %S'
    { time "${jokemsg[@]}" 0; } 2>"$work/$1.start"
    case $1 in
    pipe) printf 'typed\n' | {
        time "${jokemsg[@]}" 2 >"$work/$1.out"
        cat >"$work/$1.left"
    } ;;
    file) printf 'in a file\n' >"$work/input" && {
        time "${jokemsg[@]}" 2 >"$work/$1.out"
        cat >"$work/$1.left"
    } <"$work/input" ;;
    eof) true | { time "${jokemsg[@]}" 2 >"$work/$1.out"; } ;;
    null) time "${jokemsg[@]}" 2 >"$work/$1.out" </dev/null ;;
    closed) time "${jokemsg[@]}" 2 >"$work/$1.out" <&- ;;
    esac 2>"$work/$1.time"
}
for kind in pipe file eof null closed; do stdin_case $kind & done

# A pause across the second at which a signed 32-bit clock overflows, on a
# running clock: seed 6622 pauses 2 seconds, so from 03:14:06.622 the pause
# ends 1.378 s later, at the first reading of 2038-01-19 03:14:08 (2^31
# seconds). A clock that wrapped there would end it at once, or never; a
# sleep of whole seconds, blind to where in the second it began, would end
# it at 03:14:08.622, 2 s after the start. It is timed from the first
# message to the end, so that the time the program takes to start does not
# count. (The pause takes its own first reading after that message, in the
# same second unless the program takes more than 0.378 s to write it.)
# Its processor time is that of a pause that sleeps.
{
    TIMEFORMAT='%U %S'
    { time at "@2038-01-19 03:14:06.622" timeout 10 "${jokemsg[@]}" 2 \
        2>"$work/2038.err"; } 2>"$work/2038.time" | {
        blank='' text=''
        IFS= read -r blank && IFS= read -r text
        first=$EPOCHREALTIME
        printf '%s\n%s\n' "$blank" "$text" >"$work/2038.out"
        cat >>"$work/2038.out"
        echo "$first $EPOCHREALTIME" >"$work/2038.times"
    }
    echo "${PIPESTATUS[0]}" >"$work/2038.status"
} &

# name | clock | expected messages | arguments
cases=$(
    cat <<'CASES'
no argument prints one message|seed_12345|m55|
count 1|seed_12345|m55|1
count 2 from seed 0|seed_0|m0 m154|2
count 2 from seed 12345|seed_12345|m55 m187|2
second argument ignored|seed_12345|m55 m187|2 9
spaces and sign|seed_12345|m55 m187|'  +2xyz'
tab then digits|seed_12345|m55 m187|$'\t2'
tabs are printed as tabs|seed_9601|m228|1
seed and pause after 2038|after_2038|m55 m187|2
seed and pause in 2106|after_unsigned_32_bits|m55 m187|2
zero|seed_12345||0
negative zero|seed_12345||-0
letters|seed_12345||abc
empty|seed_12345||''
65536 wraps to zero|seed_12345||65536
lone plus|seed_12345||+
lone minus|seed_12345||-
sign after spaces then space|seed_12345||' - 1'
newline is not skipped|seed_12345||$'\n3'
full-width digit|seed_12345||$'\xef\xbc\x95'
--help prints the usage|seed_12345|usage_text|--help
--help, further arguments ignored|seed_12345|usage_text|--help 3
--version prints the version|seed_12345|version_text|--version
--version, then --help ignored|seed_12345|version_text|--version --help
a count, then --help ignored|seed_12345|m55 m187|2 --help
/? is a count of 0 here|seed_12345||'/?'
-h is a count of 0|seed_12345||-h
-V is a count of 0|seed_12345||-V
--HELP is a count of 0|seed_12345||--HELP
--help=x is a count of 0|seed_12345||--help=x
--versio is a count of 0|seed_12345||--versio
space before --help is a count of 0|seed_12345||' --help'
--help 3 in one argument is a count of 0|seed_12345||'--help 3'
--clean alone is one message, drawn again|seed_34264|clean_1|--clean
--clean 3 draws again past the left-out ones|seed_34264|clean_3|--clean 3
--clean, further arguments ignored|seed_34264|clean_3|--clean 3 9
--clean --help prints the usage|seed_34264|usage_text|--clean --help
--clean --version prints the version|seed_34264|version_text|--clean --version
a count, then --clean: a plain run|seed_34264|plain_5|5 --clean
--CLEAN is a count of 0|seed_34264||--CLEAN 3
--clean=1 is a count of 0|seed_34264||--clean=1
-clean is a count of 0|seed_34264||-clean 3
space before --clean is a count of 0|seed_34264||' --clean' 3
/C is a count of 0 here|seed_34264||/C 3
longest argument, value 1|seed_12345|m55|"$(printf '%0131071d' 1)"
longest argument, value 0|seed_12345||"-$(printf '%0131070d' 0)"
CASES
)
while IFS='|' read -r name clock expected args; do
    eval "arguments=($args)"
    run_case "$name" "${!clock}" "$expected" "${arguments[@]}"
done <<<"$cases"

# A program that is not a C library's, such as the npm package's, cannot
# take the test clock; its own tests time its pause instead, and its runner
# says so with JOKEMSG_NO_TEST_CLOCK=1.
[ -n "${JOKEMSG_NO_TEST_CLOCK:-}" ] && clock_cases=
while IFS='|' read -r name start sets seconds expected; do
    [ -n "$name" ] || continue
    on_test_clock "$start" "virtual $sets" "$work/clock.log" \
        timeout 60 "${jokemsg[@]}" 2 >"$work/out" 2>"$work/err"
    check "test clock, $name: status" 0 "$?"
    check "test clock, $name: output" "$(expect $expected)" "$(cat -A "$work/out")"
    check "test clock, $name: stderr" "" "$(cat "$work/err")"
    check "test clock, $name: pause" "" \
        "$(pause_problems "${JOKEMSG_SLEEP:?}" "$work/clock.log" "$seconds")"
done <<<"$clock_cases"

# Every byte value reaches the count conversion unchanged: only a space, a
# tab or a plus sign in front of the 1 still gives one message. (A minus
# sign would ask for 65535, and digits are covered above.)
for code in $(seq 1 255); do
    case $code in 45 | 4[89] | 5[0-7]) continue ;; esac
    byte=$(printf "\\$(printf '%03o' "$code")")
    [ "$code" -eq 10 ] && byte=$'\n' # lost by the command substitution
    case $code in 9 | 32 | 43) expected=m55 ;; *) expected= ;; esac
    at "@$seed_12345 i11" "${jokemsg[@]}" "${byte}1" >"$work/byte.out"
    check "byte $code before 1" "$(expect $expected)" "$(cat -A "$work/byte.out")"
done

wait
for kind in pipe file eof null closed; do
    read -r _ user sys <"$work/$kind.time"
    read -r _ start_user start_sys <"$work/$kind.start"
    check_no_busy_wait "stdin $kind" "$user" "$sys" "$start_user" "$start_sys"
    check "stdin $kind: output" "two messages" "$(two_messages "$work/$kind.out")"
done
check "stdin pipe: input left unread" "typed" "$(cat "$work/pipe.left")"
check "stdin file: input left unread" "in a file" "$(cat "$work/file.left")"

read -r start end <"$work/2038.times"
took=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
check "pause across 2038: status" 0 "$(cat "$work/2038.status")"
check "pause across 2038: output" "$(expect m157 m183)" "$(cat -A "$work/2038.out")"
check "pause across 2038: stderr" "" "$(cat "$work/2038.err")"
read -r user sys <"$work/2038.time"
# Less what a run of no message takes, as for standard input above: Node
# alone spends more than the limit to start.
read -r _ start_user start_sys <"$work/pipe.start"
check_no_busy_wait "pause across 2038" "$user" "$sys" "$start_user" "$start_sys"
# Not early (less the moment from the first reading to the first message
# reaching us), and not as late as a blind sleep.
check "pause across 2038: ends on time ($took s)" yes \
    "$(awk -v t="$took" 'BEGIN { print (t > 1.28 && t < 1.75) ? "yes" : "no" }')"

# Each message is out before the pause that follows it, also into a file:
# seed 0 pauses 11 seconds after the first message. (Started without at(),
# so that $! is the program itself.)
env "$preload=$faketime_library" FAKETIME="@$seed_0" "${jokemsg[@]}" 2 >"$work/live" &
pid=$!
wait_until 5 test -s "$work/live"
kill "$pid"
wait "$pid" 2>/dev/null
remove_faketime_leftovers
check "written out before the pause" "$(expect m0)" "$(cat -A "$work/live")"

# A failed write ends the run at once with status 1. Seed 0 would pause
# 11 seconds before the next message; the timeout of 5 shows that no pause
# was taken. libfaketime opens a file of its own, which would take the
# place of a closed stdout, so that case runs on the real clock.
failed_write() { # name expected-reason full|closed argument
    case $3 in
    full) at "@$seed_0" timeout 5 "${jokemsg[@]}" "$4" >/dev/full 2>"$work/err" ;;
    closed) timeout 5 "${jokemsg[@]}" "$4" >&- 2>"$work/err" ;;
    esac
    check "$1: status" 1 "$?"
    check "$1: stderr" "jokemsg: write error: $2" "$(cat "$work/err")"
}
failed_write "full device" "No space left on device" full 3
failed_write "closed stdout" "Bad file descriptor" closed 3
failed_write "--help, full device" "No space left on device" full --help
failed_write "--version, closed stdout" "Bad file descriptor" closed --version

check "vanished reader: status" 141 "$(cat "$work/vanished.status")"
check "vanished reader: first byte" " 0a" "$(od -An -tx1 "$work/first")"
check "vanished reader: stderr" "" "$(cat "$work/vanished.err")"

summary e2e
