#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# The program on a machine that says no: lists the system calls a run of
# two messages makes (strace), then runs it again with each of them
# failed, with each error a sandbox or a sick machine gives (EPERM, ENOSYS,
# EINTR, EIO, EAGAIN, ENOMEM), at its first use, at a later one and, for
# the calls the program makes itself, at every use; those also answer 0,
# success, having done nothing (retval=0), and -5000, which no call
# answers, and a write also reports more bytes than it was given. The
# clock, which the vDSO serves without a system call, is failed twice
# over: read through syscall() by a preloaded library (a dynamic program),
# failed by strace like any call, and answering 1 and -5000 too; and, the
# vDSO hidden from the C library, refused by a seccomp filter from the
# first reading on, or answering 0 there (jokemsg_no_vdso, for static
# programs too), the monotonic clock alone or both. Last, the sleep and
# the poll it falls back on are both refused, or both answer 0 at once, or
# the sleep is refused and the poll answers 1 or -5000. Each run must
# either print what the core prints for a seed its start allows, no
# earlier than its pause allows, with status 0, or stop with what it had
# printed so far, one line "jokemsg: ..." on standard error, its reason
# never "Success", and status 1; a call failed in the C library's
# start-up, before the program's first call, must only end the run at
# once with nothing on standard output, or leave it unharmed. A failed
# sleep or key query, and a write interrupted or finding the output full
# once, must leave the run to complete. A busy wait is judged by the calls
# it makes, not by the processor time it takes: the clock, sleep, poll and
# write calls of a run, counted in strace's trace or by jokemsg_no_vdso,
# are a few dozen for a pause that sleeps and thousands for one that
# spins; a stop before any message sleeps not at all.
# The pauses are the real clock's, 2 to 11 s; a clock the test controls
# would replace the very calls under test. The runs go side by side,
# JOKEMSG_FAULT_JOBS at a time (default 32), so that the test takes about
# as long as a few of its longest runs, under a minute.
# Under qemu-user (JOKEMSG_EMULATOR, a static program), strace fails the
# host's calls that the emulator makes for the program's own: the
# emulator's start-up is its own, and its threads other than the
# program's are left untraced. Its exit is its own too: refused every
# time, qemu 7.2 never ends.
# Usage: fault_injection_test.sh LABEL PROGRAM
# JOKEMSG_PREDICT finds the seeds of an output (tests/predict.cpp),
# JOKEMSG_NO_VDSO is the launcher (tests/no_vdso.cpp) and, for a dynamic
# program, JOKEMSG_CLOCK_SYSCALL the preloaded clock (tests/clock_syscall.cpp).
# JOKEMSG_CASES, a regular expression, picks the runs by name.
set -u
label=$1
program=$2
source "$(dirname "$0")/../scripts/lib/core.sh"
source "$(dirname "$0")/../scripts/lib/jobs.sh"
predict=${JOKEMSG_PREDICT:?jokemsg_predict is needed}
no_vdso=${JOKEMSG_NO_VDSO:?jokemsg_no_vdso is needed}
clock_syscall=${JOKEMSG_CLOCK_SYSCALL:-}
t_job_limit=${JOKEMSG_FAULT_JOBS:-32}
follow=(-f)
command=("$program")
if [ -n "${JOKEMSG_EMULATOR:-}" ]; then
    follow=()
    command=("$(command -v "$JOKEMSG_EMULATOR")" "$program")
fi
work=$t_work
started=$EPOCHREALTIME

errors=(EPERM ENOSYS EINTR EIO EAGAIN ENOMEM)
# The calls of the program's own platform code; the first of them ends the
# C library's start-up, and every call from there on is the program's.
own_calls='^(write|poll|ppoll|clock_gettime(64)?|clock_nanosleep(_time64)?|nanosleep)$'
# The calls counted, and of them the sleeps: the sleep calls and a poll
# with no descriptor, a timer (jokemsg_no_vdso's counts, which have no
# arguments, take every poll for one). A run of two
# messages makes under a hundred (a pause of 11 s sleeping a second at a
# time through a refused sleep's poll, the clock read through system
# calls); a busy wait makes thousands in a second, even under strace.
counted_calls='^(write|p?poll|ppoll_time64|clock_gettime(64)?|clock_nanosleep(_time64)?|nanosleep)$'
sleep_calls='^(clock_nanosleep(_time64)?|nanosleep)$'
MOST_CALLS=250
counted_trace='?write,?poll,?ppoll,?ppoll_time64,?clock_gettime,?clock_gettime64'
counted_trace+=',?clock_nanosleep,?clock_nanosleep_time64,?nanosleep'
# A hang detector only: the slowest run seen took 11.2 s, an 11 s pause
# under qemu, 8 runs at a time on two processors beside two busy loops.
HANG_SECONDS=65

# The calls a traced run made, one name a line, in order; the tracer's own
# start of the program (execve) left out.
calls_of() { # trace
    awk '{ sub(/^[0-9]+ +/, "") }
        /^[a-z_0-9]+\(/ { sub(/\(.*/, ""); if (NR > 1 || $0 != "execve") print }' "$1"
}

# Where to fail each call: "CALL WHEN KIND", KIND being start-up or own.
# Every call at its first use and, if the listing has one, its second;
# the program's own calls also at every use (WHEN 1+), where one that is
# only asked again fails again.
points() { # names-file [only-these-calls]
    awk -v own="$own_calls" -v only="${2:-.}" -v emulated="${JOKEMSG_EMULATOR:+yes}" '
        !started && $0 ~ own { started = 1 }
        emulated && (!started || $0 == "exit_group") { next }
        {
            n = ++count[$0]
            if (n <= 2 && $0 ~ only) print $0, n, started ? "own" : "start-up"
            if (n == 1 && started && $0 ~ only) every[$0] = 1
        }
        END { for (call in every) print call, "1+", "own" }' "$1" | sort -k1,1 -k2,2
}

# run COMMAND...: runs a command into the case's folder, $dir, recording
# its output, status, start and end (epoch seconds). What this shell says
# of a run that a signal ended ("Segmentation fault", where a refused brk
# ends a static start-up) goes to a file of the case's, not into the log.
run() {
    local status=0
    echo "$EPOCHREALTIME" >"$dir/before"
    { timeout -k 2 "$HANG_SECONDS" "$@" >"$dir/out" 2>"$dir/err" </dev/null || status=$?; } \
        2>"$dir/shell"
    echo "$EPOCHREALTIME" >"$dir/end"
    echo "$status" >"$dir/status"
}

traced() { # strace-option...
    run strace "${follow[@]}" -qq -o "$dir/trace" "$@" "${command[@]}" 2
    # strace's own warning that an answer of -5000 reads as 4294962296 to
    # a 32-bit program shares the program's standard error.
    local err
    err=$(grep -v -x 'strace: Injected return value [0-9]* will be clipped to [0-9]* in compat personality' \
        "$dir/err")
    printf '%s' "${err:+$err$'\n'}" >"$dir/err"
}

# jokemsg_no_vdso's run, its calls counted.
counted_no_vdso() { # [--monotonic] answer
    run "$no_vdso" --count "$dir/counts" "$@" "${command[@]}" 2
}

# The counted calls a run made, and of them the sleeps: from
# jokemsg_no_vdso's counts, or from the trace.
calls_made() {
    if [ -f "$dir/counts" ]; then
        awk -v counted="$counted_calls" -v sleeps="$sleep_calls" '
            $1 ~ counted { all += $2 } $1 ~ sleeps || $1 ~ /poll/ { slept += $2 }
            END { print all + 0, slept + 0 }' "$dir/counts"
    elif [ -f "$dir/trace" ]; then
        awk -v counted="$counted_calls" -v sleeps="$sleep_calls" '
            { sub(/^[0-9]+ +/, ""); name = $0; sub(/\(.*/, "", name) }
            name ~ counted { all++ }
            name ~ sleeps || /^p?poll(_time64)?\(NULL, 0,/ { slept++ }
            END { print all + 0, slept + 0 }' "$dir/trace"
    else
        echo "none none"
    fi
}

# Whether the output is the core's, messages long, for a seed the clock
# can have given between the start and the end, and (when the run went to
# its end) whether it ended no earlier than its pause's second allows: a
# pause skipped ends before. Prints what it found.
from_a_seed() { # messages ended
    "$predict" "$dir/out" "$1" >"$dir/seeds" || return 1
    awk -v before="$(cat "$dir/before")" -v end="$(cat "$dir/end")" -v ended="$2" '
        BEGIN { low = int(before * 1000); high = end * 1000 }
        {
            at = low + (($1 - low % 60000) % 60000 + 60000) % 60000
            if (at > high) next
            if (ended == "yes" && end < int(at / 1000) + $2) next
            printf "seed %d", $1; if (ended == "yes") printf ", pause %d s", $2
            found = 1; exit
        }
        END { exit !found }' "$dir/seeds"
}

# What is wrong with the run being judged, added to judge's "why".
wrong() { why+="${why:+; }$*"; }

# judge NAME KIND HOW CALL WHEN ERROR: one check for the run, its outcome
# in its name. KIND is start-up, own, stop for a run that must stop, or
# complete for one that must complete.
judge() {
    local name=$1 kind=$2 call=$4 when=$5 error=$6
    local status elapsed calls slept messages lines why=''
    status=$(cat "$dir/status")
    elapsed=$(awk -v b="$(cat "$dir/before")" -v e="$(cat "$dir/end")" 'BEGIN { printf "%.2f", e - b }')
    read -r calls slept <<<"$(calls_made)"
    lines=$(wc -l <"$dir/out")
    messages=$((lines / 2))
    local injected=yes
    if [ -n "$call" ] && [ -f "$dir/trace" ]; then
        local log
        log=$(cat "$dir/trace")
        if [[ $log != *"(INJECTED)"* ]]; then
            injected=no
            # A later use that this run, with a shorter pause or fewer
            # wake-ups than the listing's, never made.
            if [ "$status" = 0 ] && [[ $kind == own || $kind == complete ]]; then
                t_skipped "$name" "this run made no such call to fail"
                echo "$call|$when|$error|not made" >>"$work/outcomes"
                return
            fi
        fi
    fi
    local outcome seed
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        t_failed "$name: the run hangs, killed after $elapsed s"
        echo "$call|$when|$error|hangs" >>"$work/outcomes"
        return
    fi
    if [ "$status" = 0 ] && [ ! -s "$dir/err" ] && seed=$(from_a_seed 2 yes); then
        outcome="completed ($seed)"
    elif [ "$status" = 1 ] && [ "$messages" -lt 2 ] && { [ "$messages" = 0 ] && [ ! -s "$dir/out" ] ||
        seed=$(from_a_seed "$messages" no); }; then
        local err
        err=$(cat "$dir/err")
        outcome="stopped after $messages message(s): $err"
        if [ -z "$err" ]; then
            # Standard error can only be silent when its write failed too.
            [[ $(cat "$dir/trace" 2>/dev/null) == *"write(2, "*"(INJECTED)"* ]] ||
                wrong "nothing on standard error"
            outcome="stopped after $messages message(s), standard error failing too"
        elif [ "$(wc -l <"$dir/err")" != 1 ] || [[ $err != "jokemsg: "* ]]; then
            wrong "standard error is not one line \"jokemsg: ...\""
        elif [[ $err == *": Success" ]]; then
            # errno left from an earlier call: the failure said nothing.
            wrong "the reason is \"Success\""
        fi
        [ "$messages" != 0 ] || [ "$slept" = 0 ] ||
            wrong "$slept sleeps before the first message, none expected"
    elif [ "$kind" = start-up ] && [ "$status" != 0 ] && [ ! -s "$dir/out" ]; then
        outcome="ended at start, status $status"
        [ "$slept" = 0 ] || wrong "$slept sleeps, none expected"
    else
        outcome="status $status, $messages message(s), stderr: $(head -c 200 "$dir/err")"
        wrong "neither the core's output for a seed of its start, on time, nor a stop"
    fi
    [ "$kind" != stop ] || [ "$status" != 0 ] || wrong "a run whose calls all fail cannot complete"
    [ "$kind" != complete ] || [ "$status" = 0 ] || wrong "a stop, where this failure must leave the run to complete"
    [ "$injected" = yes ] || wrong "the call was not failed"
    # A write reported larger than it was given leaves nothing after it
    # to write: a write that follows starts past the end of its bytes.
    if [ "$error" = retval=200 ] && [ -f "$dir/trace" ]; then
        local after
        after=$(awk '/INJECTED/ { failed = 1; next } failed && /^([0-9]+ +)?write\(1,/ { n++ }
            END { print n + 0 }' "$dir/trace")
        [ "$after" = 0 ] || wrong "$after writes to standard output after the one that reported more than it was given"
    fi
    if [ "$calls" = none ]; then
        wrong "no count of its calls"
    elif [ "$calls" -gt "$MOST_CALLS" ]; then
        wrong "$calls clock, sleep, poll and write calls, at most $MOST_CALLS expected: a busy wait"
    fi
    echo "$call|$when|$error|${outcome% (seed*}" >>"$work/outcomes"
    echo "$calls $elapsed" >>"$work/figures"
    if [ -z "$why" ]; then
        t_passed "$name: $outcome, $calls calls, $elapsed s"
    else
        t_failed "$name: $outcome, $calls calls, $elapsed s"
        echo "#   expected: a run that completes or stops soundly"
        echo "#   actual:   $why"
    fi
}

# A case: a run then its judgement, as one of the side-by-side jobs.
a_case() { # name kind how call when error command...
    dir=$work/cases/${1// /_}
    mkdir -p "$dir"
    "${@:7}"
    judge "${@:1:6}"
}

start_case() { # name kind how call when error command...
    t_selected "$1" || return 0
    t_job "$1" a_case "$@"
}

# The listings: plain, and with the clock read through syscall().
mkdir -p "$work/listing"
strace "${follow[@]}" -qq -o "$work/listing/plain.trace" "${command[@]}" 2 \
    >"$work/listing/plain.out" </dev/null
calls_of "$work/listing/plain.trace" >"$work/listing/plain"
points "$work/listing/plain" >"$work/points"
t_check "listing: a run of two" 4 "$(wc -l <"$work/listing/plain.out")"
sleep_call=$(grep -m 1 -E '^(clock_nanosleep(_time64)?|nanosleep)$' "$work/listing/plain")
poll_call=$(grep -m 1 -E '^p?poll$' "$work/listing/plain")
t_check "listing: the pause sleeps" yes "$([ -n "$sleep_call" ] && echo yes)"
preload=()
if [ -n "$clock_syscall" ]; then
    preload=(-E "LD_PRELOAD=$clock_syscall")
    strace -f -qq -o "$work/listing/syscall.trace" "${preload[@]}" "$program" 2 \
        >/dev/null </dev/null
    calls_of "$work/listing/syscall.trace" >"$work/listing/syscall"
    points "$work/listing/syscall" '^clock_gettime(64)?$' >"$work/clock-points"
    t_check "listing: the preloaded clock reads through system calls" yes \
        "$([ -s "$work/clock-points" ] && echo yes)"
fi
echo "# calls: $(sort -u "$work/listing/plain" | tr '\n' ' ')"

# How strace gives a call an answer: an error, or retval=N, the call not
# made and N its answer.
injected() { # call answer when
    case $2 in
    retval=*) echo "inject=$1:$2:when=$3" ;;
    *) echo "inject=$1:error=$2:when=$3" ;;
    esac
}

# What a failure of one of the program's own calls must leave it to do,
# where it must do more than complete or stop soundly: a sleep, however it
# fails, gives way to another, and the key query is only asked; a write
# interrupted once, or finding the output full once, is written again.
kind_of() { # call when error
    case $1:$2:$3 in
    clock_nanosleep*:* | nanosleep:* | poll:* | ppoll*:*) echo complete ;;
    write:[12]:EINTR | write:[12]:EAGAIN) echo complete ;;
    write:*:retval=200) echo stop ;;
    *) echo own ;;
    esac
}

# The program's own calls also answer 0, and -5000, which no call answers
# (nor sets errno with); a write also reports more than it was given (200
# bytes of a message of at most 81). A start-up call that does so is the C
# library's concern, not the program's.
while read -r call when kind; do
    answers=("${errors[@]}")
    [ "$kind" != own ] || answers+=(retval=0 retval=-5000)
    [ "$kind:$call" != own:write ] || answers+=(retval=200)
    for error in "${answers[@]}"; do
        must=$kind
        [ "$kind" != own ] || must=$(kind_of "$call" "$when" "$error")
        start_case "$call@$when $error" "$must" strace "$call" "$when" "$error" \
            traced -e "trace=$call,$counted_trace" -e "$(injected "$call" "$error" "$when")"
    done
done <"$work/points"
if [ -n "$clock_syscall" ]; then
    while read -r call when kind; do
        for error in "${errors[@]}" retval=0 retval=1 retval=-5000; do
            start_case "syscall() $call@$when $error" own syscall "$call" "$when" "$error" \
                traced "${preload[@]}" \
                -e "trace=$call,$counted_trace" -e "$(injected "$call" "$error" "$when")"
        done
    done <"$work/clock-points"
fi
for error in "${errors[@]}" retval=0; do
    start_case "$sleep_call and $poll_call@1+ $error" stop strace "$sleep_call+$poll_call" 1+ \
        "$error" traced -e "trace=$counted_trace" \
        -e "$(injected "$sleep_call" "$error" 1+)" -e "$(injected "$poll_call" "$error" 1+)"
    start_case "no vDSO, the clock answering ${error#retval=}" stop no_vdso "clock (seccomp)" 1+ \
        "$error" counted_no_vdso "${error#retval=}"
done
# A refused sleep whose poll answers 1, a descriptor ready with none
# given, or -5000, which no poll answers; neither sets errno.
for answer in 1 -5000; do
    start_case "$sleep_call EPERM and $poll_call@1+ retval=$answer" stop strace \
        "$sleep_call+$poll_call" 1+ "EPERM, retval=$answer" traced -e "trace=$counted_trace" \
        -e "$(injected "$sleep_call" EPERM 1+)" -e "inject=$poll_call:retval=$answer:when=1+"
done
# The monotonic clock alone refused, or answering 0 unwritten: the pause,
# which reads it around each sleep, stops. qemu-user hands the program a
# reading of its own, written or not.
for error in EPERM retval=0; do
    if [ -n "${JOKEMSG_EMULATOR:-}" ] && [ "$error" = retval=0 ]; then
        t_selected "no vDSO, the monotonic clock answering 0" &&
            t_skipped "no vDSO, the monotonic clock answering 0" \
                "qemu-user copies its own reading of the clock, unwritten or not, to the program"
        continue
    fi
    start_case "no vDSO, the monotonic clock answering ${error#retval=}" stop no_vdso \
        "monotonic clock (seccomp)" 1+ "$error" counted_no_vdso --monotonic "${error#retval=}"
done
t_jobs_done checks

# The outcomes, call by call and error by error.
echo "# outcomes: call|when|error|outcome"
sort -t'|' -k1,1 -k2,2 -k3,3 "$work/outcomes" | sed 's/^/#   /'
median_and_most() { sort -n | awk '{ v[NR] = $1 } END { print "median " v[int((NR + 1) / 2)] ", most " v[NR] }'; }
if [ -s "$work/figures" ]; then
    echo "# clock, sleep, poll and write calls of a run: $(cut -d' ' -f1 "$work/figures" | median_and_most)"
    echo "# a run's wall time, s: $(cut -d' ' -f2 "$work/figures" | median_and_most)"
fi
echo "# the test took $(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.0f", e - s }') s"
t_summary "faults $label"
