#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs JOKEMSG.COM in DOS emulators and checks what it did: every row of
# tests/cases.tsv that applies to DOS, in DOSBox 0.74, many rows to a
# session (table_session.sh); then the cases only DOS has, one run of
# run_in_dosbox.sh each.
#   run_tests.sh BUILD-DIR
# BUILD-DIR is the DOS build (cmake -S dos), which holds JOKEMSG.COM and,
# in its tests folder, the helper programs, jokemsg_expected and
# jokemsg_predict. JOKEMSG_CASES=PATTERN runs only the cases whose names
# match; JOKEMSG_DOS_SESSIONS is how many sessions of DOSBox 0.74 share the
# table's rows (they run side by side), JOKEMSG_DOS_RETRIES how many runs
# the whole stage may run again after DOSBox-X itself crashed.
set -u
here=$(dirname "$0")
source "$here/../../scripts/lib/core.sh"
source "$here/../../scripts/lib/jobs.sh"
source "$here/../cases.sh"
source "$here/dosbox.sh"
source "$here/table_session.sh"

build=${1:?usage: run_tests.sh BUILD-DIR}
com=$build/JOKEMSG.COM
helpers=$build/tests
export JOKEMSG_EXPECTED=$helpers/jokemsg_expected
export JOKEMSG_PREDICT=$helpers/jokemsg_predict
JOKEMSG_VERSION=$(t_project_version)
export JOKEMSG_VERSION

# --- The table: which rows DOS's command tail carries, and in which
# session each runs. A session takes as long as its rows' pauses, 6.5 s
# each on average; the longest rows are shared out first, each to the
# session with the least to do so far.
row_name=() row_tail=() row_pauses=() row_session=()
declare -A row_index
plan_row() {
    dos_tail || {
        t_skipped "$case_name" "$why_not"
        return
    }
    local i=$((${#row_tail[@]} + 1))
    row_name[i]=$case_name
    row_tail[i]=$tail
    row_index[$case_name]=$i
    row_pauses[i]=${#case_pauses[@]}
}
each_case dos plan_row

sessions=${JOKEMSG_DOS_SESSIONS:-6}
load=()
for ((s = 1; s <= sessions; s++)); do load[s]=0; done
by_length=$(for i in "${!row_tail[@]}"; do echo "${row_pauses[i]} $i"; done |
    sort -k1,1nr -k2,2n)
while read -r pauses i; do
    [ -n "$i" ] || continue
    least=1
    for ((s = 2; s <= sessions; s++)); do
        ((load[s] >= load[least])) || least=$s
    done
    row_session[i]=$least
    load[least]=$((load[least] + 65 * pauses + 10))
done <<<"$by_length"
for ((s = 1; s <= sessions; s++)); do
    ((load[s] == 0)) || t_job "session $s" run_session "$s"
done

# --- The cases only DOS has. DOSBox-X runs what DOSBox 0.74 cannot show:
# it alone emulates processors older than a 386 and types keys, and its
# DOS answers the break keys and the request for the time slice as
# DOSBox 0.74's does not. It keeps most of a processor busy even while
# the program pauses, and on a machine it oversubscribes its WebAssembly
# traps in most short runs: its runs take turns, in one lane for each
# processor. Each run of DOSBox 0.74 is a job of its own.
own_cases() {
    own dosbox tab_before_count $'--tail=\t1' --argument=1
    own dosbox help_failed_write --tail=/? --output=read-only \
        "--expect=error:jokemsg: write error: DOS error 5"
    own dosbox failed_write --tail=1 --output=read-only \
        "--expect=error:jokemsg: write error: DOS error 5"
    own dosbox full_disk --tail=3 --output=full-disk \
        "--expect=error:jokemsg: write error: disk full"
    # The refusal, and beside it the same emulator set to the oldest
    # processor the program runs on.
    own dosbox-x cpu_8086 --cpu=8086 --tail=3 \
        "--expect=error:jokemsg: needs an 80386 or later"
    own dosbox-x cpu_286 --cpu=286 --tail=3 \
        "--expect=error:jokemsg: needs an 80386 or later"
    own dosbox-x cpu_386 --cpu=386 --tail=2 --argument=2
    own dosbox-x ctrl_c --tail=3 --keys=ctrl-c --expect=break
    own dosbox-x ctrl_break --tail=3 --keys=ctrl-break --expect=break
    # Keys typed during the pauses stay for the shell; a Ctrl-C behind
    # them waits there too, but Ctrl-Break is not queued.
    own dosbox-x typed_keys_stay --tail=3 --argument=3 \
        "--keys=E C H O space K E P T enter" --shell=kept
    own dosbox-x typed_then_ctrl_c --tail=3 --argument=3 \
        "--keys=A B ctrl-c" "--shell=C:\\>ab"
    own dosbox-x typed_then_ctrl_break --tail=3 "--keys=A B ctrl-break" \
        --expect=break
    # A Ctrl-C waiting before the program starts, ahead of other keys:
    # DOSBox-X ends the program in the first pause and the keys behind it
    # stay; DOSBox 0.74's DOS ignores the break, and the program puts the
    # key back where it was, first for the next reader.
    own dosbox-x ctrl_c_waiting --tail=3 "--waiting=ctrl-c A B" \
        --expect=break "--left=A B"
    own dosbox ctrl_c_waiting_put_back --tail=3 --argument=3 \
        "--waiting=ctrl-c A B" "--left=ctrl-c A B"
    # The pause gives the processor away: DOSBox 0.74 leaves the request
    # for the time slice unanswered, as plain DOS does, and the program
    # halts; DOSBox-X's DOS takes the slice, as a multitasker would.
    own dosbox pause_halts --tail=3 --argument=3 --idle=halt
    own dosbox-x pause_gives_slice_away --tail=3 --argument=3 --idle=slice
}

lanes=$(nproc)
own() { # emulator name option...
    t_selected "$1.$2" || return 0
    case $own_mode:$1 in
    dosbox:dosbox) t_job "$1.$2" run_own "$@" ;;
    lane*:dosbox-x)
        ((lane_position++ % lanes == ${own_mode#lane } - 1)) || return 0
        run_own "$@"
        ;;
    esac
}

run_own() { # emulator name option...
    local output status=0
    output=$("$here/run_in_dosbox.sh" "$com" "$JOKEMSG_PREDICT" \
        --helpers="$helpers" --emulator="$1" --name="$1.$2" \
        --retries="$retries" --retry-cap="$retry_cap" "${@:3}" 2>&1) || status=$?
    if ((status == 0)); then t_passed "$1.$2"; else t_failed "$1.$2"; fi
    [ -z "$output" ] || printf '#   %s\n' "${output//$'\n'/$'\n'#   }"
}

# bench/dosbox_x_crashes.sh on 2 processors saw 16 crashes in 700 short
# runs, 7 in 100 for the kinds that crashed most (a bare write to a file,
# Ctrl-Break in a pause); three loaded stages, 6 in about 36 tries. At
# 7% a try, the stage's ten runs of DOSBox-X need more than 8 tries again
# about once in a million stages; at 17%, once in 800.
retry_cap=${JOKEMSG_DOS_RETRIES:-8}
retries=$t_work/retries
: >"$retries"
own_mode=dosbox
own_cases
for ((lane = 1; lane <= lanes; lane++)); do
    own_mode="lane $lane" lane_position=0
    t_job "DOSBox-X, lane $lane" own_cases
done
t_jobs_done checks

echo "# DOSBox-X runs tried again after the emulator itself crashed:" \
    "$(wc -l <"$retries") of the $retry_cap the stage allows (JOKEMSG_DOS_RETRIES)"
[ ! -s "$retries" ] || sed 's/^/#   /' "$retries"
t_summary dos
