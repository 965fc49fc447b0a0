# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034,SC2154 # its variables are for the scripts that source it; t_work is core.sh's

# One job runner, for the tests and the stage scripts alike; sourced after
# core.sh. A job runs in a subshell, whose tally is lost: its checks print
# unnumbered ("ok - name"), and showing its output numbers them into the
# tally here.
#   t_job NAME COMMAND...    runs COMMAND in the background, reading nothing,
#                            its output kept in the folder t_job_logs (made
#                            in t_work when the script sets none); with
#                            t_job_limit set, no more than that many run at
#                            once, and with t_job_early set (shown or quiet),
#                            a job that ends while another waits for its
#                            place is shown then, that way, rather than at
#                            the end
#   t_job_done NAME [how]    waits for it, shows its output and returns its
#                            status. how is checks (the output alone, its
#                            checks the verdict: the status is 0 unless the
#                            job ended early, as a test wants), quiet (under
#                            its name and time, only if it failed) or, by
#                            default, always under its name and time, with
#                            whether it passed
#   t_job_next [how]         the same for whichever job ends next
#   t_jobs_done [how]        the same for every job left (checks: in the
#                            order they started; else as each ends); fails
#                            if any job of the script failed
#   t_job_must NAME [how]    as t_job_done, but ends the script if it failed
#   t_job_status[NAME], t_job_took[NAME]
#                            how a job that was shown ended, and its seconds
# A job that exits before its command returns (an exit, a ${VARIABLE:?}
# unset, a signal) is a failed check, as its own checks are lost.
# Sourced again, it keeps its jobs.
declare -p t_job_pids >/dev/null 2>&1 ||
    declare -gA t_job_pids=() t_job_status=() t_job_took=() t_job_file=()
declare -p t_job_order >/dev/null 2>&1 || t_job_order=()
t_job_limit=${t_job_limit:-0}
t_job_early=${t_job_early:-}

# A job leaves its status, whether its command returned and its seconds in
# NAME.end as it exits, so the throttle may reap it with wait -n and the
# job still be shown later, in the order the jobs started.
t_jobs_running() {
    local name count=0
    for name in "${!t_job_pids[@]}"; do
        [ -e "${t_job_file[$name]}.end" ] || count=$((count + 1))
    done
    echo "$count"
}

t_job() { # name command...
    local name=$1 end
    if [ -z "${t_job_logs:-}" ]; then
        t_job_logs=$(mktemp -d "$t_work/jobs.XXXXXX")
        t_job_own_logs=$t_job_logs
    fi
    while [ "$t_job_limit" -gt 0 ] && [ "$(t_jobs_running)" -ge "$t_job_limit" ]; do
        if [ -n "$t_job_early" ]; then
            t_job_next "${t_job_early#shown}" || true
        else
            wait -n "${t_job_pids[@]}" 2>/dev/null || true
        fi
    done
    # Named by number: a job's name may hold any character.
    t_job_count=$((${t_job_count:-0} + 1))
    t_job_file[$name]=$t_job_logs/$t_job_count
    end=${t_job_file[$name]}.end
    rm -f "$end"
    unset -v 't_job_status[$name]'
    (
        # The values go into the trap as text: the job's own locals could
        # hide the names by then.
        # shellcheck disable=SC2064 # expanded now, on purpose
        trap "echo \$? \${t_job_returned:-no} \$((SECONDS - $SECONDS)) >$(printf %q "$end.new") &&
            mv $(printf %q "$end.new") $(printf %q "$end")" EXIT
        t_job_pids=() t_job_status=() t_job_took=() t_job_file=() t_job_order=()
        t_job_logs='' t_job_own_logs=''
        t_passed() { echo "ok - $*"; }
        t_failed() { echo "not ok - $*"; }
        t_skipped() { echo "ok - $1 # skip $2"; }
        "${@:2}"
        t_job_exit=$?
        t_job_returned=yes
        exit "$t_job_exit"
    ) >"${t_job_file[$name]}.log" 2>&1 </dev/null &
    t_job_pids[$name]=$!
    t_job_order+=("$name")
}

t_job_done() { # name [checks|quiet]
    local name=$1 how=${2:-} status=0 returned=no took='?' line
    [ -n "${t_job_pids[$name]:-}" ] || return "${t_job_status[$name]:-1}"
    wait "${t_job_pids[$name]}" 2>/dev/null || true
    unset -v 't_job_pids[$name]'
    read -r status returned took <"${t_job_file[$name]}.end" 2>/dev/null ||
        status="unknown: it left none"
    if [ "$returned" != yes ]; then
        [ "$status" != 0 ] || status="0 before its end"
    elif [ "$how" = checks ]; then
        status=0
    fi
    t_job_status[$name]=$status t_job_took[$name]=$took
    if [ "$how" != quiet ] || [ "$status" != 0 ]; then
        [ "$how" = checks ] || printf '\n=== %s (%s s)\n' "$name" "$took"
        while IFS= read -r line || [ -n "$line" ]; do
            case $line in
            "ok - "*" # skip "*)
                line=${line#ok - }
                t_skipped "${line% # skip *}" "${line##* # skip }"
                ;;
            "ok - "*) t_passed "${line#ok - }" ;;
            "not ok - "*) t_failed "${line#not ok - }" ;;
            *) printf '%s\n' "$line" ;;
            esac
        done <"${t_job_file[$name]}.log"
        [ "$returned" = yes ] || t_failed "$name: the job ended early, status $status"
        if [ "$how" = checks ]; then
            :
        elif [ "$status" = 0 ]; then
            echo "=== $name: passed"
        else
            echo "=== $name: FAILED (status $status)"
        fi
    fi
    rm -f "${t_job_file[$name]}.log" "${t_job_file[$name]}.end"
    # A folder of its own goes with the last job.
    if [ ${#t_job_pids[@]} = 0 ] && [ "${t_job_own_logs:-}" = "$t_job_logs" ]; then
        rmdir "$t_job_logs" 2>/dev/null || true
        t_job_logs='' t_job_own_logs=''
    fi
    [ "$status" = 0 ]
}

t_job_next() { # [checks|quiet]
    local pid name
    # The throttle may have reaped it already.
    for name in "${!t_job_pids[@]}"; do
        if [ -e "${t_job_file[$name]}.end" ]; then
            t_job_done "$name" "$@"
            return
        fi
    done
    # Without one that ended (a job reaped elsewhere), the next in line.
    pid=
    wait -n -p pid "${t_job_pids[@]}" 2>/dev/null || true
    for name in "${t_job_order[@]}"; do
        [ -n "${t_job_pids[$name]:-}" ] || continue
        [ -n "${pid:-}" ] && [ "${t_job_pids[$name]}" != "$pid" ] || break
    done
    t_job_done "$name" "$@"
}

# A test's jobs are shown in the order they started, so that its checks
# keep their numbers from run to run; a stage script's as each ends.
# shellcheck disable=SC2120 # how is for the scripts that want it
t_jobs_done() { # [checks|quiet]
    local name failed=0
    if [ "${1:-}" != checks ]; then
        while [ ${#t_job_pids[@]} -gt 0 ]; do t_job_next "$@" || true; done
    fi
    for name in "${t_job_order[@]}"; do
        [ -z "${t_job_pids[$name]:-}" ] || t_job_done "$name" "$@" || true
        [ "${t_job_status[$name]:-0}" = 0 ] || failed=1
    done
    t_job_order=()
    [ "$failed" = 0 ]
}

t_job_must() { # name [checks|quiet]
    t_job_done "$@" || exit 1
}
