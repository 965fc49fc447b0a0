#!/usr/bin/env bash
# Runs the built program itself. The clock is fixed and sped up with
# faketime, so every byte of the output is known in advance.
# Usage: e2e_test.sh PATH-TO-JOKEMSG
set -u
jokemsg=$1
command -v faketime >/dev/null || { echo "faketime is required (apt-get install faketime)"; exit 1; }

failures=0
passes=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() { # name expected actual
    if [ "$2" == "$3" ]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    fi
}

# Runs jokemsg under a clock that starts at the given time (and runs 20
# times fast, so pauses take a twentieth); records stdout, stderr, status.
at() { # time args...
    local start=$1
    shift
    faketime -f "@$start x20" timeout 10 "$jokemsg" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat -A "$work/out")
    err=$(cat "$work/err")
}

seed_0='2026-12-21 12:34:00.000'
seed_12345='2026-12-21 12:34:12.345'
seed_9601='2026-12-21 12:34:09.601'
m0=$'\nThis is not an error\n'
m55=$'\nYou have just won a walk on part in the program Fantasy Island\n'
m154=$'\nthis message has arrived too late\n'
m187=$'\nthat was a tangential remark\n'
m228=$'\nKilled\t1\t(/etc/init)\n'
expect() { # message variables, printed as cat -A shows them
    local name text=
    for name in "$@"; do text+=${!name}; done
    printf '%s' "$text" | cat -A
}

# name | clock | expected output | arguments
while IFS='|' read -r name clock expected args; do
    eval "arguments=($args)"
    at "${!clock}" "${arguments[@]}"
    check "$name: output" "$(expect $expected)" "$out"
    check "$name: status" 0 "$status"
    check "$name: stderr" "" "$err"
done <<'CASES'
no argument prints one message|seed_12345|m55|
count 1|seed_12345|m55|1
count 2 from seed 0|seed_0|m0 m154|2
count 2 from seed 12345|seed_12345|m55 m187|2
second argument ignored|seed_12345|m55 m187|2 9
spaces and sign|seed_12345|m55 m187|'  +2xyz'
tab then digits|seed_12345|m55 m187|$'\t2'
tabs are printed as tabs|seed_9601|m228|1
zero|seed_12345||0
negative zero|seed_12345||-0
letters|seed_12345||abc
empty|seed_12345||''
65536 wraps to zero|seed_12345||65536
lone sign|seed_12345||+
newline is not skipped|seed_12345||$'\n3'
CASES

# Input typed or piped in during a pause stays for the next reader.
printf 'typed\n' | { faketime -f "@$seed_12345 x20" "$jokemsg" 2 >/dev/null; cat; } >"$work/after"
check "piped input left unread" "typed" "$(cat "$work/after")"
printf 'in a file\n' >"$work/input"
{ faketime -f "@$seed_12345 x20" "$jokemsg" 2 >/dev/null; cat; } <"$work/input" >"$work/after"
check "file input left unread" "in a file" "$(cat "$work/after")"

# Each message is out before the pause that follows it, also into a file:
# seed 0 pauses 11 seconds after the first message.
# faketime runs the program as a child, so the pair gets a process group
# of its own to be stopped together.
setsid faketime -f "@$seed_0" "$jokemsg" 2 >"$work/live" 2>/dev/null &
pid=$!
for _ in $(seq 50); do
    [ -s "$work/live" ] && break
    sleep 0.1
done
kill -- -"$pid"
check "written out before the pause" "$(expect m0)" "$(cat -A "$work/live")"

# A failed write ends the run at once with status 1. Seed 0 would pause
# 11 seconds before the next message; the timeout of 5 shows that no pause
# was taken. faketime opens a file of its own, which would take the place of
# a closed stdout, so that case runs on the real clock.
failed_write() { # name expected-reason full|closed
    case $3 in
    full) faketime -f "@$seed_0" timeout 5 "$jokemsg" 3 >/dev/full 2>"$work/err" ;;
    closed) timeout 5 "$jokemsg" 3 >&- 2>"$work/err" ;;
    esac
    check "$1: status" 1 "$?"
    check "$1: stderr" "jokemsg: write error: $2" "$(cat "$work/err")"
}
failed_write "full device" "No space left on device" full
failed_write "closed stdout" "Bad file descriptor" closed

# Past 2038 the seed still comes from the seconds of the minute, and the
# pause still ends.
at '2040-06-01 10:20:12.345' 2
check "after 2038: output" "$(expect m55 m187)" "$out"
check "after 2038: status" 0 "$status"

echo "e2e: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
