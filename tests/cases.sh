# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its variables are for the runners

# Hands a runner in the shell the rows of tests/cases.tsv, the command
# lines every platform runs, as the core's helper reads and judges them
# (jokemsg_expected --cases, tests/case_lines.h), and compares a run with
# the bytes the helper gives; sourced after scripts/lib/core.sh.
#
#   each_case PLATFORM FUNCTION
#       calls FUNCTION once for every row that applies to PLATFORM (one of
#       the platforms the table's header names) and that JOKEMSG_CASES
#       selects, with standard input from /dev/null and these set:
#         case_name        the row's name
#         case_clock       the UTC time it starts at ("2026-12-21 12:34:12.345")
#         case_clock_ms    the same in milliseconds since 1970
#         case_seed        the seed that clock gives
#         case_gives       what it prints on PLATFORM (messages:2, usage...)
#         case_count       the number of messages it prints, for messages
#                          and clean; empty for the rest
#         case_plainly     the command line that plainly asks for
#                          case_gives ("2", "--clean 3", "--help"...), an array
#         case_arguments   its command line, an array
#         case_output      the bytes it prints on PLATFORM at case_seed
#         case_pauses      the pause it takes after each message, in seconds
#                          at case_seed, an array
#         case_clock_readings  how often it reads the clock
#         case_core_options    what the core's programs take to print as
#                          PLATFORM does (--crlf, --slash-help), an array
#       A row whose claim does not hold in the core, on any platform, fails
#       a check instead, as does a table the helper cannot read.
#   each_case --again PLATFORM FUNCTION
#       the same, for a runner's later pass over the rows: the failures are
#       the first pass's, and are not told again
#   each_case_compared PLATFORM FUNCTION
#       each_case, and a failed check for each row that FUNCTION ran
#       without calling compare_with_core (in the same shell, not in a job)
#   one_case PLATFORM FUNCTION NAME CLOCK GIVES [ARGUMENT...]
#       calls FUNCTION in the same way for a case of the runner's own that
#       the table cannot hold (an argument longer than other platforms
#       take, say), if JOKEMSG_CASES selects NAME; GIVES is as the table's,
#       the arguments are the words as they are, not escaped
#   compare_with_core LABEL OUTPUT [--search [--dos]]
#       a check that OUTPUT (a file) holds case_output. With --search the
#       run's clock is not the row's: the seeds that explain OUTPUT for the
#       row's command line and for case_plainly alike are searched for
#       (jokemsg_predict; --dos tries only the seeds of a DOS clock), as
#       for a run on the real clock.
#   clock_seed CLOCK
#       the seed a clock such as case_clock gives
#   case_platforms
#       the platforms the table's header names, one a line
#   core_output FILE [OPTION...] -- [ARGUMENT...]
#       writes into FILE what the core prints for any command line, at
#       --seed=SEED among the OPTIONs (0 if none)
#   core_run expected|predict [OPTION...] -- [ARGUMENT...]
#       runs jokemsg_expected or jokemsg_predict with these
#
# JOKEMSG_EXPECTED and, for --search, JOKEMSG_PREDICT name the core's
# programs; an emulator they need is in the array core_runner, if set.

cases_file=$(dirname "${BASH_SOURCE[0]}")/cases.tsv
core_runner=()
# A row's, as each line of the helper sets them, and the line of the
# table it is on.
case_line='' case_name='' case_problem='' case_clock='' case_clock_ms=''
case_seed='' case_gives='' case_count='' case_plainly=() case_claim=''
case_arguments=() case_output='' case_pauses=() case_clock_readings=''
case_core_options=()

core_expected() { # argument...
    "${core_runner[@]}" "${JOKEMSG_EXPECTED:?no jokemsg_expected given}" "$@"
}

clock_seed() { # clock
    core_expected --seed-of="$1"
}

case_platforms() {
    core_expected --cases="$cases_file" --platforms
}

# Runs one of the core's programs: jokemsg_expected, built for the target
# and run under its emulator, or the seed search, which runs on the host.
core_run() { # expected|predict option... -- argument...
    local which=$1 options=()
    shift
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    if [ "$which" = expected ]; then
        core_expected "${options[@]}" "$@"
    else
        "${JOKEMSG_PREDICT:?no jokemsg_predict given}" "${options[@]}" "$@"
    fi
}

core_output() { # file option... -- argument...
    core_run expected "${@:2}" >"$1"
}

# The helper's lines, each a row's variables for eval, or what it could
# not read, each a failed check.
case_rows() { # platform function [name clock gives argument...]
    local rows line status=0 again=${case_again:-}
    rows=$(mktemp)
    core_expected --cases="$cases_file" --shell "$1" "${@:3}" >"$rows" 2>"$rows.err" ||
        status=$?
    while IFS= read -r -u 3 line; do
        eval "$line"
        t_selected "$case_name" || continue
        if [ -n "$case_problem" ]; then
            [ -n "$again" ] ||
                t_failed "$case_name: cases.tsv, line $case_line: $case_problem"
            continue
        fi
        "$2" </dev/null
    done 3<"$rows"
    if [ -z "$again" ]; then
        while IFS= read -r line; do
            t_failed "the table of cases: $line"
        done <"$rows.err"
        [ "$status" = 0 ] || [ -s "$rows.err" ] ||
            t_failed "the table of cases: jokemsg_expected --cases ended with status $status"
    fi
    rm -f "$rows" "$rows.err"
}

each_case() { # [--again] platform function
    if [ "$1" = --again ]; then
        case_again=1 case_rows "$2" "$3"
    else
        case_again='' case_rows "$1" "$2"
    fi
}

one_case() { # platform function name clock gives argument...
    t_selected "$3" || return 0
    case_rows "$@"
}

shows() { # file
    if [ -s "$1" ]; then od -c "$1" | sed -n '1,12p'; else echo '(nothing)'; fi
}

# The seeds at which the core, run with these arguments as the platform
# runs them, prints OUTPUT.
seeds_of() { # option... -- output argument...
    core_run predict "${case_core_options[@]}" "$@" | cut -d ' ' -f 1 | sort
}

compare_with_core() { # label output [--search [--dos]]
    local label=$1 output=$2 expected common seed
    shift 2
    case_compared=1
    # Only messages depend on the seed.
    if [ "${1:-}" = --search ] && [ "${case_count:-0}" -gt 0 ]; then
        common=$(comm -12 <(seeds_of "${@:2}" -- "$output" "${case_arguments[@]}") \
            <(seeds_of "${@:2}" -- "$output" "${case_plainly[@]}"))
        if [ -z "$common" ]; then
            t_failed "$label: output is what some seed gives jokemsg ${case_arguments[*]} and ${case_plainly[*]} alike"
            shows "$output"
            return 1
        fi
        seed=${common%%$'\n'*}
        t_passed "$label: $case_gives, seed $seed"
        return
    fi
    expected=$(mktemp)
    printf '%s' "$case_output" >"$expected"
    if cmp -s "$expected" "$output"; then
        t_passed "$label: $case_gives"
    else
        t_failed "$label: $case_gives, the core's bytes at seed $case_seed"
        echo "#   expected:"
        shows "$expected"
        echo "#   actual:"
        shows "$output"
    fi
    rm -f "$expected"
}

each_case_compared() { # platform function
    local compared_function=$2
    each_case "$1" run_case_to_compare
}

run_case_to_compare() {
    case_compared=
    "$compared_function"
    [ -n "$case_compared" ] ||
        t_failed "$case_name: compared with the core (the runner ran it and compared nothing)"
}
