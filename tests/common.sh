# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# Sourced by the shell tests, for their tally, which prints every check by
# name as git's tests do: "ok 3 - name", or "not ok 3 - name" followed by
# what was expected and what came instead.
#   check NAME EXPECTED ACTUAL   passes when the two are equal
#   check_status NAME EXPECTED STATUS   the same for a run under timeout,
#                                whose 124 says the run hangs
#   passed NAME, failed NAME     a check the test judged itself
#   skipped NAME REASON          a check that cannot run here, and why
#   selected NAME                whether JOKEMSG_CASES (an extended regular
#                                expression; all when unset) picks the check
#   in_job NAME COMMAND...       runs COMMAND in the background, its checks
#                                and output kept for jobs_done
#   jobs_done                    waits for the jobs, then shows each one's
#                                output in the order they started, its checks
#                                numbered and counted in the tally; a job
#                                that exits before its command returns (an
#                                exit, a ${VARIABLE:?} unset, a signal) is
#                                a failed check, as its own checks are lost
#   summary LABEL                ends the test with the counts
# After use_fake_clock, at TIME COMMAND... runs a command on a fake clock;
# readme_commands HEADING [TEXT [FILE]] gives the commands under a heading
# of README.md or FILE.
passes=0
failures=0
skips=0
checks=0

passed() {
    passes=$((passes + 1))
    checks=$((checks + 1))
    echo "ok $checks - $*"
}

failed() {
    failures=$((failures + 1))
    checks=$((checks + 1))
    echo "not ok $checks - $*"
}

skipped() { # name reason
    skips=$((skips + 1))
    checks=$((checks + 1))
    echo "ok $checks - $1 # skip $2"
}

check() {
    if [ "$2" == "$3" ]; then
        passed "$1"
    else
        failed "$1"
        printf '#   expected: %q\n#   actual:   %q\n' "$2" "$3"
    fi
}

# A status of 124 is timeout's, which ended a run that hangs.
check_status() { # name expected status
    if [ "$3" = 124 ] && [ "$2" != 124 ]; then
        failed "$1"
        echo "#   expected: status $2"
        echo "#   actual:   stopped by its time limit (status 124): the run hangs"
    else
        check "$@"
    fi
}

selected() { # name
    [[ -z ${JOKEMSG_CASES:-} || $1 =~ $JOKEMSG_CASES ]]
}

# A job runs in a subshell, whose tally is lost; it writes its checks
# unnumbered ("ok - name") into its log, and jobs_done numbers and counts
# them there, in the parent.
job_logs=()
job_names=()
in_job() { # name command...
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/jokemsg-job.XXXXXX")
    job_logs+=("$log")
    job_names+=("$1")
    # The job leaves its own status: a runner may reap its jobs with
    # wait -n to keep so many at a time, after which wait PID no longer
    # knows it.
    (
        # The path is fixed now: a job's own variables may be called log.
        # shellcheck disable=SC2064
        trap "echo \$? >$(printf %q "$log.status")" EXIT
        passed() { echo "ok - $*"; }
        failed() { echo "not ok - $*"; }
        skipped() { echo "ok - $1 # skip $2"; }
        "${@:2}"
        exit 0
    ) >"$log" 2>&1 </dev/null &
}

jobs_done() {
    local log line job=0 status
    wait
    for log in "${job_logs[@]}"; do
        status=$(cat "$log.status" 2>/dev/null) || status="unknown: it left none"
        rm -f "$log.status"
        while IFS= read -r line || [ -n "$line" ]; do
            case $line in
            "ok - "*" # skip "*)
                skips=$((skips + 1)) checks=$((checks + 1))
                echo "ok $checks - ${line#ok - }" ;;
            "ok - "*) passed "${line#ok - }" ;;
            "not ok - "*) failed "${line#not ok - }" ;;
            *) echo "$line" ;;
            esac
        done <"$log"
        rm -f "$log"
        [ "$status" = 0 ] ||
            failed "${job_names[job]}: the job ended early, status $status"
        job=$((job + 1))
    done
    job_logs=() job_names=()
}

# Runs COMMAND every tenth of a second until it succeeds. SECONDS only
# stops a wait for a run that hangs, and says so.
wait_until() { # seconds command...
    local tries=$(($1 * 10)) seconds=$1
    shift
    until "$@"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            echo "# waited $seconds s for: $*; the run hangs"
            return 1
        fi
        sleep 0.1
    done
}

# The indented block of commands that follows the heading (the whole
# line, "### Install from source") in FILE, the project's README.md unless
# given, up to the next line that is neither indented nor empty; given
# TEXT, the block that follows the paragraph that names TEXT, within the
# heading's section.
readme_commands() { # heading [text [file]]
    awk -v heading="$1" -v text="${2:-}" '
        $0 == heading { inside = 1; wanted = text == ""; next }
        !inside { next }
        /^#/ { exit }
        /^    / { if (wanted) { sub(/^    /, ""); print; found = 1 } next }
        found && $0 != "" { exit }
        !wanted && index($0, text) { wanted = 1 }' \
        "${3:-$(dirname "${BASH_SOURCE[0]}")/../README.md}"
}

summary() {
    echo "$1: $passes passed, $failures failed, $skips skipped"
    [ "$failures" -eq 0 ]
}

# Sets preload, the variable that loads a fake clock into the program,
# and exact_clock_library: for a run on a clock that runs at real speed
# from a start whose seed the test needs, a clock whose first reading is
# that start exactly, however long a loaded machine or a sanitizer keeps
# the program from reading it. libfaketime's clock runs from the moment it
# is loaded; the test clock (tests/test_clock.h), built for the program's
# processor, and Node's start at the first reading.
use_exact_clock() { # [program-word...]
    # The runner's program may be a command line that starts an emulator.
    # The host's loader, which starts qemu-user, would take LD_PRELOAD as
    # well and complain on standard error about a library built for another
    # processor; QEMU_SET_ENV sets it for the emulated program alone.
    preload=LD_PRELOAD
    local first_word=${1:-}
    case ${first_word##*/} in qemu-*) preload=QEMU_SET_ENV=LD_PRELOAD ;; esac
    # A program in a language with a runtime of its own may take its fake
    # clock another way: Node's, with JOKEMSG_PRELOAD_VARIABLE=NODE_OPTIONS
    # and JOKEMSG_FAKETIME_LIBRARY=--require=tests/node/fake_clock.cjs.
    preload=${JOKEMSG_PRELOAD_VARIABLE:-$preload}
    exact_clock_library=${JOKEMSG_FAKETIME_LIBRARY:-${JOKEMSG_TEST_CLOCK_LIBRARY:-}}
    if [ -z "$exact_clock_library" ]; then
        echo "the test clock is not built (JOKEMSG_TEST_CLOCK_LIBRARY)"
        exit 1
    fi
}

# Sets preload and faketime_library, for the tests that run the program
# on a fake clock. libfaketime is preloaded directly: the faketime wrapper
# would run the program as its child, so signals and statuses would be the
# wrapper's. A program built for another processor comes with a fake clock
# built for it (JOKEMSG_FAKETIME_LIBRARY, tests/fake_clock.cpp).
use_fake_clock() { # [program-word...]
    faketime_library=${JOKEMSG_FAKETIME_LIBRARY:-$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | sed -n 1p)}
    if [ -z "$faketime_library" ]; then
        echo "libfaketime is required (apt-get install faketime)"
        exit 1
    fi
    use_exact_clock "$@"
}

# The clock starts at TIME (faketime's syntax: "@YYYY-MM-DD hh:mm:ss.mmm",
# optionally followed by a rate such as "i11").
at() {
    local time=$1
    shift
    env "$preload=$faketime_library" FAKETIME="$time" "$@"
}

# The clock starts at TIME ("YYYY-MM-DD hh:mm:ss.mmm") on the test clock
# (tests/test_clock.h), or the one that use_exact_clock found for the
# program (Node's), run as SCRIPT says, and logs into LOG.
on_test_clock() { # time script log command...
    local time=$1 script=$2 log=$3
    shift 3
    env "$preload=${exact_clock_library:?use_exact_clock was not called}" \
        FAKETIME="@$time" JOKEMSG_CLOCK="$script" JOKEMSG_CLOCK_LOG="$log" "$@"
}

