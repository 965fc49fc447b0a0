# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its cases are for the runners that source it

# Sourced by the runners that run the real program on the test clock
# (tests/test_clock.h), with time passing only while it sleeps: the cases,
# and what the clock's log of a run of two messages says of its one pause.

# Each case is a run of two messages with a pause between them, started
# at a moment of the test clock, which may be set during the pause or lag
# after the seed's reading; the messages are the core's for the seed of
# that moment.
# name | start (UTC) | JOKEMSG_CLOCK's lag and sets | pause (s)
clock_cases=$(
    cat <<'CASES'
still clock|2026-12-21 12:34:12.345||6
from a whole second|2026-12-21 12:34:00.000||11
from just before a second|2026-12-21 12:34:07.999||2
set forward past the target|2026-12-21 12:34:12.345|set 1.5 +3600|6
set forward by a fraction, past the target|2026-12-21 12:34:12.345|set 5.2 +0.9|6
set forward within the pause|2026-12-21 12:34:12.345|set 1.5 +2.7|6
set forward by less than a millisecond|2026-12-21 12:34:12.345|set 0.5 +0.0003|6
set back|2026-12-21 12:34:12.345|set 1.5 -10|6
set back by a fraction, then forward past the target|2026-12-21 12:34:12.345|set 0.2 -0.5 set 3.3 +3|6
across 2038|2038-01-19 03:14:06.622||2
set back across 2038|2038-01-19 03:14:06.622|set 1 -2|2
set forward in 2106|2106-03-01 10:20:12.345|set 2.5 +86400|6
counted from its own first reading, a second after the seed's|2026-12-21 12:34:07.400|lag 0.7|2
before 1970, a target of second -8|1969-12-31 23:59:50.000||2
across 1970, to its very first second|1969-12-31 23:59:52.500||8
CASES
)

NANOSECONDS_PER_SECOND=1000000000

# The whole seconds of a time in nanoseconds, rounded down also before 1970.
floor_seconds() { # nanoseconds
    local n=$1 s=$NANOSECONDS_PER_SECOND
    echo $((n >= 0 ? n / s : -((-n + s - 1) / s)))
}

# pause_in_log LOG SECONDS reads the log of a run of two messages whose one
# pause is SECONDS long. The pause starts at the second reading of the
# realtime clock (the first is the seed's); until the next set, the clock
# runs on from each reading and set. It sets:
#   pause_target   the second the pause waits for
#   pause_first    yes when the last reading is the first at or past it
#   pause_end      the last reading (ns)
#   pause_late     ns from the moment the clock first read the target to
#                  the last reading
#   pause_by_set   yes when a set of the clock took it to the target
#   pause_sleeps   the sleeps taken in the pause
#   pause_aims     the targets of its sleeps until a time, each as
#                  realtime|monotonic:NANOSECONDS, space-separated
#   pause_slept_to ns from the start to the end of its last sleep
#   pause_reaches  ns from the start to where the clock, running on from
#                  the pause's first reading, reads the target
#   pause_length   ns from the pause's first reading to its last
#   pause_garbled  a line of the log that is none of its forms, if any
pause_in_log() { # log seconds
    local what a b c d reads=0 at_passed=0 at_value=0 reached='' target=0
    local start=0 passed=0 past=0 number='^-?[0-9]+$'
    pause_target='' pause_first=no pause_end='' pause_late='' pause_by_set=no
    pause_sleeps=0 pause_aims='' pause_slept_to='' pause_reaches=''
    pause_length='' pause_garbled=''
    [ -f "$1" ] || return 0
    # Where the clock, running on, first reads the target before PASSED.
    reach() { # passed
        if [ -z "$reached" ] && [ $((at_value + $1 - at_passed)) -ge "$target" ]; then
            reached=$((at_passed + target - at_value))
        fi
    }
    while read -r what a b c d _; do
        case $what:$c in
        read:*) [[ $a =~ ^(realtime|monotonic)$ && $b =~ $number && $c =~ $number ]] ;;
        set:*) [[ $a =~ $number && $b =~ $number && $c =~ $number ]] ;;
        sleep:for | sleep:until-realtime | sleep:until-monotonic)
            [[ $a =~ $number && $b =~ $number && $d =~ $number ]]
            ;;
        *) false ;;
        esac || {
            pause_garbled="$what $a $b $c"
            return 0
        }
        case $what in
        read)
            [ "$a" = realtime ] || continue
            reads=$((reads + 1))
            if [ "$reads" -eq 2 ]; then
                pause_target=$(($(floor_seconds "$b") + $2))
                target=$((pause_target * NANOSECONDS_PER_SECOND))
                start=$c pause_reaches=$((c + target - b))
            elif [ "$reads" -gt 2 ]; then
                reach "$c"
                [ "$b" -lt "$target" ] || past=$((past + 1))
            fi
            at_passed=$c at_value=$b pause_end=$b passed=$c
            ;;
        set)
            [ "$reads" -ge 2 ] || continue
            reach "$a"
            at_passed=$a at_value=$c
            if [ -z "$reached" ] && [ "$c" -ge "$target" ]; then
                reached=$a pause_by_set=yes
            fi
            ;;
        sleep)
            [ "$reads" -ge 2 ] || continue
            pause_sleeps=$((pause_sleeps + 1)) pause_slept_to=$b
            [ "$c" = for ] || pause_aims+="${pause_aims:+ }${c#until-}:$d"
            ;;
        esac
    done <"$1"
    [ "$reads" -ge 3 ] || return 0
    [ "$past" -eq 1 ] && [ "$pause_end" -ge "$target" ] && pause_first=yes
    [ -z "$reached" ] || pause_late=$((passed - reached))
    pause_length=$((passed - start))
}

# pause_problems KIND LOG SECONDS prints what is wrong with the pause in
# the log, one line each, and nothing when nothing is. KIND is the sleep:
# absolute (it follows the realtime clock, waking once), relative (a second
# at most at a time) or windows (the same in whole milliseconds). Where the
# clock runs to the target, the pause ends at that very moment, with no
# sleep past it (on Windows, less than a millisecond past it); where a set
# takes the clock past it, a relative sleep notices within a second.
pause_problems() { # kind log seconds
    pause_in_log "$2" "$3"
    if [ -n "$pause_garbled" ]; then
        printf 'a line of the log is garbled: %q\n' "$pause_garbled"
        return
    fi
    if [ -z "$pause_length" ]; then
        echo "no pause in the log"
        return
    fi
    [ "$pause_first" = yes ] ||
        echo "did not end at the first reading at or past second $pause_target"
    local late=0 most=1
    [ "$1" = windows ] && late=999999
    if [ "$1" != absolute ]; then
        [ "$pause_by_set" = no ] || late=$NANOSECONDS_PER_SECOND
        most=$(((pause_length + NANOSECONDS_PER_SECOND - 1) / NANOSECONDS_PER_SECOND + 1))
    fi
    [ -n "$pause_late" ] && [ "$pause_late" -le "$late" ] ||
        echo "ended ${pause_late:-?} ns after the clock read the target (at most $late)"
    [ "$pause_sleeps" -le "$most" ] ||
        echo "slept $pause_sleeps times in $(pause_seconds) s (at most $most)"
    # An absolute sleep is aimed at the very second the pause waits for,
    # on the clock that an administrator sets.
    local aim
    [ "$1" != absolute ] || for aim in $pause_aims; do
        [ "$aim" = "realtime:$((pause_target * NANOSECONDS_PER_SECOND))" ] ||
            echo "slept until $aim, not realtime:${pause_target}000000000"
    done
}

# busy_wait_problems LOG SECONDS prints what shows a busy wait in the log
# of a run of two messages whose pause is SECONDS long: a pause that
# sleeps reads the clock and sleeps a few times per second at most (a
# relative sleep wakes each second), while a pause that polls does so
# thousands of times. Nothing when it slept.
busy_wait_problems() { # log seconds
    local calls most=$((5 * $2 + 10))
    if [ ! -f "$1" ]; then
        echo "no log of the clock"
        return
    fi
    calls=$(clock_calls "$1")
    [ "$calls" -le "$most" ] ||
        echo "$calls clock readings and sleeps in a pause of $2 s (at most $most): a busy wait"
}

# The clock readings and sleeps in a log.
clock_calls() { # log
    local calls
    calls=$(grep -c -E '^(read|sleep) ' "$1")
    echo "${calls:-0}"
}

# interrupted_problems LOG SECONDS prints what shows, in the log of a run
# on a running clock whose pause of SECONDS was broken off by a signal,
# that the program lived on to the pause's end: a reading at or past its
# target, or a sleep that lasted to it.
interrupted_problems() { # log seconds
    pause_in_log "$1" "$2"
    if [ -n "$pause_garbled" ]; then
        printf 'a line of the log is garbled: %q
' "$pause_garbled"
    elif [ -z "$pause_reaches" ]; then
        echo "the pause never began"
    elif [ "$pause_first" = yes ] || { [ -n "$pause_end" ] &&
        [ "$pause_end" -ge $((pause_target * NANOSECONDS_PER_SECOND)) ]; }; then
        echo "read the clock at the pause's end, second $pause_target"
    elif [ -n "$pause_slept_to" ] && [ "$pause_slept_to" -ge "$pause_reaches" ]; then
        echo "slept to the pause's end, $((pause_slept_to - pause_reaches)) ns past it"
    fi
}

# The length of the last pause read, in seconds with decimals.
pause_seconds() {
    printf '%d.%09d' $((pause_length / NANOSECONDS_PER_SECOND)) \
        $((pause_length % NANOSECONDS_PER_SECOND))
}
