# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2154 # cases.sh and run_tests.sh set them

# The rows of tests/cases.tsv in DOSBox 0.74, many to a session: one batch
# file runs JOKEMSG.COM once for each, as a DOS user would type the row,
# and the session's rows are then judged one by one. Sourced by
# run_tests.sh, after tests/cases.sh.
#   dos_tail               sets tail to the row's command tail, or why_not
#                          to why DOS's cannot carry it
#   run_session NUMBER     runs session NUMBER's rows and judges each
# Set by the caller: com and helpers, JOKEMSG.COM and the folder of its
# helper programs; row_name[I], row_tail[I], row_pauses[I] (how many it
# takes at most) and row_session[I] for the Ith row, and row_index[NAME],
# its I.

# A DOS user quotes an argument that holds a space or a tab, or nothing;
# a quote inside one cannot be written (command_tail.cpp), nor a line
# break, which ends the command line. The batch file's shell would take
# < > | and % for its own.
dos_tail() {
    local argument bytes
    tail='' why_not=''
    for argument in "${case_arguments[@]}"; do
        case $argument in
        *[$'\n\r']*) why_not='a line break ends a DOS command line' ;;
        *'"'*) why_not="DOS's command tail cannot quote a quotation mark" ;;
        *[\<\>\|%]*) why_not="the batch file's shell would read < > | and %" ;;
        *[$'\x01'-$'\x08\x0b'-$'\x1f\x7f']*)
            why_not='a control character is no key a DOS user types'
            ;;
        '' | *[$' \t']*) argument=\"$argument\" ;;
        esac
        [ -z "$why_not" ] || return 1
        tail+=" $argument"
    done
    # DOS keeps what follows the program's name, its space included, in
    # the 127 bytes before the command line's CR.
    bytes=$(
        LC_ALL=C
        echo ${#tail}
    )
    if [ "$bytes" -gt 126 ]; then
        why_not="$bytes characters, more than the 126 of a DOS command tail"
        return 1
    fi
}

# Each row starts on an empty screen, so that a copy of the screen after
# it shows whether it wrote there; CLOCK.COM stamps DOS's time before and
# after. ERRORLEVEL n holds for every status of n or more, so the tests
# run from the highest down, and only a label writes the status: a
# redirection on an IF line would be carried out whatever the condition.
session_batch() { # index...
    local i
    printf '%s\r\n' '@ECHO OFF'
    for i; do
        printf '%s\r\n' CLS "CLOCK > B$i.TXT" "JOKEMSG${row_tail[i]} > O$i.TXT" \
            "IF ERRORLEVEL 2 GOTO M$i" "IF ERRORLEVEL 1 GOTO N$i" \
            "ECHO 0 > R$i.TXT" "GOTO E$i" \
            ":N$i" "ECHO 1 > R$i.TXT" "GOTO E$i" \
            ":M$i" "ECHO 2 or more > R$i.TXT" \
            ":E$i" "CLOCK > A$i.TXT" SCREEN "REN SCREEN.TXT S$i.TXT"
    done
}

# Hundredths of a second since midnight, from CLOCK.COM's HH:MM:SS.CC.
stamp() { # file
    local h m s cc
    IFS=':.' read -r h m s cc <"$1" || return 1
    echo $(((10#$h * 3600 + 10#$m * 60 + 10#$s) * 100 + 10#${cc%$'\r'}))
}

day=8640000
# Hundredths of a second since the host's local midnight, as DOSBox sets
# DOS's clock.
host_stamp() { # seconds-since-1970
    local text h m s
    printf -v text '%(%H %M %S)T' "$1"
    read -r h m s <<<"$text"
    echo $(((10#$h * 3600 + 10#$m * 60 + 10#$s) * 100))
}

# A seed holds the second and hundredths at which the program read DOS's
# clock, and each pause ends at a whole-second reading at or past its
# start's second plus its length. So some seed that explains the output
# must fall at or after the stamp before the run, its second plus the
# pauses at or before the stamp after it; and the stamps, between the
# host's seconds at which the emulator started and ended, give or take 2
# for DOSBox's clock, which starts in whole seconds.
check_clock() { # index
    local before after seeds seed pauses p total t start
    if ! before=$(stamp "$c/B$1.TXT") || ! after=$(stamp "$c/A$1.TXT"); then
        t_failed "$case_name: CLOCK.COM stamped the run"
        return
    fi
    start=$(($(host_stamp "$started") - 200))
    if (((before - start + day) % day > (ended - started + 4) * 100 || (\
        after - start + day) % day > (ended - started + 4) * 100)); then
        t_failed "$case_name: DOS's clock, $(clock_text "$before") to" \
            "$(clock_text "$after"), is the host's, $(clock_text "$start")" \
            "and $((ended - started + 4)) s after"
        return
    fi
    ((after >= before)) || after=$((after + day))
    seeds=$("$JOKEMSG_PREDICT" "${case_core_options[@]}" --dos "$c/O$1.TXT" \
        "${case_arguments[@]}")
    while read -r seed pauses; do
        total=0
        for p in $pauses; do total=$((total + p)); done
        t=$((before + (seed / 10 - before % 6000 + 6000) % 6000))
        if ((t / 100 + total <= after / 100)); then
            t_passed "$case_name: seed $seed is DOS's clock, read after" \
                "$(clock_text "$before"), $total s of pauses before $(clock_text "$after")"
            return
        fi
    done <<<"$seeds"
    t_failed "$case_name: a seed that explains the output is DOS's clock," \
        "read after $(clock_text "$before"), its pauses over before $(clock_text "$after")"
    echo "#   seeds that explain it, with their pauses:"
    printf '#     %s\n' "${seeds//$'\n'/$'\n'#     }"
}

clock_text() { # hundredths
    local t=$((($1 + day) % day))
    printf '%02d:%02d:%02d.%02d' $((t / 360000)) $((t / 6000 % 60)) \
        $((t / 100 % 60)) $((t % 100))
}

# The screen after a row: CLS left it empty, and JOKEMSG.COM writes
# standard error there.
screen_text() { # file
    [ -f "$1" ] || {
        echo '(no copy of the screen)'
        return
    }
    tr -d '\0' <"$1" | sed 's/ *\r$//; /^$/d'
}

judge_row() {
    local i=${row_index[$case_name]:-}
    [[ -n $i && ${row_session[i]} == "$session" ]] || return 0
    judged[i]=1
    local status='(none)'
    [ ! -f "$c/R$i.TXT" ] || status=$(tr -d ' \r\n' <"$c/R$i.TXT")
    t_check "$case_name: JOKEMSG${row_tail[i]//$'\t'/<tab>} exits with status 0" 0 "$status"
    t_check "$case_name: nothing on the screen" "" "$(screen_text "$c/S$i.TXT")"
    compare_with_core "$case_name" "$c/O$i.TXT" --search --dos
    if [ "${case_count:-0}" -gt 0 ]; then
        check_clock "$i"
    fi
}

run_session() { # number
    local session=$1 work c rows=() i seconds=150 started ended status=0
    for i in "${!row_session[@]}"; do
        [ "${row_session[i]}" != "$session" ] || rows+=("$i")
    done
    work=$(mktemp -d "${TMPDIR:-/tmp}/jokemsg-dosbox.XXXXXX")
    c=$work/c
    mkdir "$c"
    cp "$com" "$c/JOKEMSG.COM"
    cp "$helpers/SCREEN.COM" "$helpers/CLOCK.COM" "$c/"
    session_batch "${rows[@]}" >"$c/RUN.BAT"
    # The longest pauses, and time to spare on a busy machine: only a
    # session that hangs meets it. The slowest seen on two loaded
    # processors took 30 s, where its limit is 229 s.
    for i in "${rows[@]}"; do seconds=$((seconds + 5 + 11 * row_pauses[i])); done
    started=$(date +%s)
    dosbox_run "$work" "$seconds" "mount c \"$c\"" c: 'call RUN.BAT' || status=$?
    ended=$(date +%s)
    local name="DOSBox 0.74, session $session: the batch file ran to its end"
    case $status in
    0) t_passed "$name" ;;
    3) t_failed "$name within $seconds s: the session hangs" ;;
    *) t_failed "$name: $(tail -n 1 "$work/dosbox.log")" ;;
    esac
    echo "#   ${#rows[@]} of the table's rows, in $((ended - started)) s"
    local judged=()
    each_case --again dos judge_row
    # A row that ran and was never judged would pass unseen.
    for i in "${rows[@]}"; do
        [ -n "${judged[i]:-}" ] || t_failed "${row_name[i]}: judged after its run"
    done
    rm -rf "$work"
}
