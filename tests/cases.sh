# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its variables are for the runners

# Reads tests/cases.tsv, the command lines every platform runs, for a
# runner in the shell; sourced after tests/common.sh.
#
#   each_case PLATFORM FUNCTION
#       calls FUNCTION once for every row that applies to PLATFORM (linux,
#       windows, dos, web or node) and that JOKEMSG_CASES selects, with
#       standard input from /dev/null and these set:
#         case_name        the row's name
#         case_clock       the UTC time it starts at ("2026-12-21 12:34:12.345")
#         case_seed        the seed that clock gives
#         case_gives       what it prints on PLATFORM (messages:2, usage...)
#         case_arguments   its command line, an array
#         case_kind        the command line that plainly asks for case_gives
#                          ("2", "--clean 3", "--help"...), an array
#   clock_seed CLOCK
#       the seed a clock such as case_clock gives: its seconds within the
#       minute and its milliseconds
#   judged_cases PLATFORM FUNCTION
#       each_case, and a failed check for each row that FUNCTION ran
#       without calling judge_case (in the same shell, not in a job)
#   one_case FUNCTION NAME CLOCK GIVES [ARGUMENT...]
#       calls FUNCTION in the same way for a case of the runner's own that
#       the table cannot hold (an argument longer than other platforms
#       take, say), if JOKEMSG_CASES selects NAME; GIVES is as the table's
#       (the answer on this platform), the arguments are the words as they
#       are, not escaped
#   core_output FILE [OPTION...] -- [ARGUMENT...]
#       writes into FILE what the core prints for any command line, at
#       --seed=SEED among the OPTIONs (0 if none)
#   judge_case LABEL OUTPUT [OPTION...]
#       judges a run of the row: its claim holds in the core (the row's
#       command line prints what its kind does, and that is of the kind the
#       row states), and OUTPUT (a file) holds those bytes. With --search
#       among the OPTIONs the run's clock is not the row's: the seeds that
#       explain OUTPUT are searched for (jokemsg_predict; --dos tries only
#       the seeds of a DOS clock), as for a run on the real clock.
#
# JOKEMSG_EXPECTED and, for --search, JOKEMSG_PREDICT name the core's
# programs; an emulator they need is in the array core_runner, if set.

cases_file=$(dirname "${BASH_SOURCE[0]}")/cases.tsv
core_runner=()

clock_seed() { # clock
    echo $((10#${1:17:2} * 1000 + 10#${1:20:3}))
}

# What a row's word stands for, as the header of cases.tsv says.
case_argument() { # word
    if [ "$1" = "''" ]; then
        printf ''
    else
        printf '%b' "$1"
    fi
}

case_applies() { # where platform
    [ "$1" = all ] || [[ ,$1, == *,$2,* ]]
}

kind_arguments() { # gives
    case $1 in
    messages:*) case_kind=("${1#messages:}") ;;
    clean:*) case_kind=(--clean "${1#clean:}") ;;
    usage) case_kind=(--help) ;;
    version) case_kind=(--version) ;;
    list) case_kind=(--list) ;;
    clean-list) case_kind=(--clean --list) ;;
    *) return 1 ;;
    esac
}

each_case() { # platform function
    local where slashes words word found=0 list
    while IFS=$'\t' read -r -u 3 case_name where case_clock case_gives slashes words; do
        [[ -z $case_name || $case_name == '#'* ]] && continue
        case_applies "$where" "$1" || continue
        selected "$case_name" || continue
        case $1 in windows | dos) [ "$slashes" = = ] || case_gives=$slashes ;; esac
        kind_arguments "$case_gives" || {
            failed "$case_name: cases.tsv: no such answer as $case_gives"
            continue
        }
        case_seed=$(clock_seed "$case_clock")
        case_arguments=()
        if [ -n "$words" ]; then
            IFS=' ' read -r -a list <<<"$words"
            for word in "${list[@]}"; do
                case_arguments+=("$(case_argument "$word"; printf x)")
                case_arguments[-1]=${case_arguments[-1]%x}
            done
        fi
        found=1
        "$2" </dev/null
    done 3<"$cases_file"
    [ "$found" = 1 ] || [ -n "${JOKEMSG_CASES:-}" ] ||
        failed "cases.tsv: no row for $1"
}

# Runs one of the core's programs with the options of a runner's that it
# knows: --search is the runner's own, and only the seed search tries
# DOS's seeds alone. jokemsg_expected is built for the target and runs
# under its emulator; the seed search runs on the host.
core_run() { # expected|predict option... -- argument...
    local which=$1 options=()
    shift
    while [ "$1" != -- ]; do
        case $1 in
        --search) ;;
        --dos) [ "$which" = expected ] || options+=("$1") ;;
        *) options+=("$1") ;;
        esac
        shift
    done
    shift
    if [ "$which" = expected ]; then
        "${core_runner[@]}" "${JOKEMSG_EXPECTED:?no jokemsg_expected given}" \
            "${options[@]}" "$@"
    else
        "${JOKEMSG_PREDICT:?no jokemsg_predict given}" "${options[@]}" "$@"
    fi
}

core_output() { # file option... -- argument...
    core_run expected "${@:2}" >"$1"
}

# Whether bytes are of the kind the row states: so many messages of the
# table, of the clean ones for a clean run, or the text asked for.
# The lists are the same for every row, and a run of the core under an
# emulator costs, so each is asked for once.
declare -gA core_lists
core_list() { # kind option... (into core_list_text)
    local key="$*" file
    if [ -z "${core_lists[$key]+set}" ]; then
        file=$(mktemp)
        if [ "$1" = clean ]; then
            core_output "$file" "${@:2}" -- --clean --list
        else
            core_output "$file" "${@:2}" -- --list
        fi
        core_lists[$key]=$(cat "$file"; printf x)
        rm -f "$file"
    fi
    core_list_text=${core_lists[$key]%x}
}

of_kind() { # file option...
    local lines list
    lines=$(tr -d '\r' <"$1" | wc -l)
    case $case_gives in
    messages:* | clean:*)
        core_list "${case_gives%%:*}" "${@:2}"
        list=$core_list_text
        # Each message is a line break, a text of the list, a line break.
        # (An empty list would make awk take the output for the list.)
        [ -n "$list" ] && awk -v want="${case_gives#*:}" '
            { sub(/\r$/, "") }
            NR == FNR { listed[$0] = 1; next }
            FNR % 2 == 1 && $0 != "" { bad = 1 }
            FNR % 2 == 0 && !($0 in listed) { bad = 1 }
            END { exit !(FNR == 2 * want && !bad) }' <(printf '%s' "$list") "$1"
        ;;
    usage) [[ $(sed -n 1p "$1") == "Usage: jokemsg "* ]] ;;
    version) [[ $(sed -n 1p "$1") == "jokemsg ${JOKEMSG_VERSION:?}"* ]] ;;
    list) [ "$lines" -eq 238 ] ;;
    clean-list) [ "$lines" -gt 0 ] && [ "$lines" -lt 238 ] ;;
    esac
}

shows() { # file
    if [ -s "$1" ]; then od -c "$1" | sed -n '1,12p'; else echo '(nothing)'; fi
}

# The claim, at one seed: the row's command line prints what its kind's
# does, and that is of the kind. The row's bytes are left in the file
# claim_row names, if any, for the caller to compare a run with.
claim_row=
claim_holds() { # label seed option...
    local work status=0
    work=$(mktemp -d)
    core_output "$work/row" --seed="$2" "${@:3}" -- "${case_arguments[@]}"
    [ -z "$claim_row" ] || cp "$work/row" "$claim_row"
    core_output "$work/kind" --seed="$2" "${@:3}" -- "${case_kind[@]}"
    if ! cmp -s "$work/row" "$work/kind"; then
        failed "$1: the core prints for this row what jokemsg ${case_kind[*]} does"
        echo "#   expected (jokemsg ${case_kind[*]}):"
        shows "$work/kind"
        echo "#   actual:"
        shows "$work/row"
        status=1
    elif ! of_kind "$work/row" "${@:3}"; then
        failed "$1: the core's output is $case_gives"
        shows "$work/row"
        status=1
    else
        passed "$1: the core gives $case_gives, as jokemsg ${case_kind[*]} does"
    fi
    rm -rf "$work"
    return $status
}

# The seeds at which the core, run with these arguments, prints OUTPUT.
seeds_of() { # option... -- output argument...
    core_run predict "$@" | cut -d ' ' -f 1
}

judge_case() { # label output option...
    local label=$1 output=$2 seed=$case_seed expected common
    shift 2
    case_judged=1
    # Only messages depend on the seed.
    if [[ " $* " == *" --search "* && $case_gives != messages:0 &&
        $case_gives == *:* ]]; then
        common=$(comm -12 <(seeds_of "$@" -- "$output" "${case_arguments[@]}" | sort) \
            <(seeds_of "$@" -- "$output" "${case_kind[@]}" | sort))
        if [ -z "$common" ]; then
            failed "$label: output is what some seed gives jokemsg ${case_arguments[*]} and ${case_kind[*]} alike"
            shows "$output"
            return 1
        fi
        seed=${common%%$'\n'*}
    fi
    expected=$(mktemp)
    claim_row=$expected claim_holds "$label" "$seed" "$@" || {
        rm -f "$expected"
        return 1
    }
    if cmp -s "$expected" "$output"; then
        passed "$label: $case_gives${common:+, seed $seed}"
    else
        failed "$label: $case_gives, the core's bytes at seed $seed"
        echo "#   expected:"
        shows "$expected"
        echo "#   actual:"
        shows "$output"
    fi
    rm -f "$expected"
}

one_case() { # function name clock gives argument...
    selected "$2" || return 0
    case_name=$2 case_clock=$3 case_gives=$4
    kind_arguments "$case_gives" || {
        failed "$case_name: no such answer as $case_gives"
        return
    }
    case_seed=$(clock_seed "$case_clock")
    case_arguments=("${@:5}")
    "$1" </dev/null
}

judged_cases() { # platform function
    local judged_function=$2
    each_case "$1" judged_case
}

judged_case() {
    case_judged=
    "$judged_function"
    [ -n "$case_judged" ] || failed "$case_name: judged (the runner ran it and judged nothing)"
}
