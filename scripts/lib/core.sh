# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its variables are for the scripts that source it

# The core of the shell library of the tests and the stage scripts; each
# sources it first, then the topic files of this folder it uses:
#   source "$(dirname "$0")/lib/core.sh"            (a stage script)
#   source "$(dirname "$0")/../scripts/lib/core.sh" (a test)
#   clocks.sh     the fake clocks
#   terminal.sh   a terminal to type at
#   jobs.sh       the one job runner
#   platforms.sh  the architectures, the Windows processors, the package lists
#   builds.sh     what the stages' CMake builds share
#   release.sh    the release's files and what its programs say of themselves
#   readme.sh     the commands of README.md and INSTALL.md
# Every function it defines starts with t_, so that nothing a script
# defines can hide one of them or be hidden by one.
#
# The tally prints every check by name in TAP, as git's tests do: "ok 3 -
# name", or "not ok 3 - name" followed by what was expected and what came
# instead; t_summary ends with the plan, so prove runs any test.
#   t_check NAME EXPECTED ACTUAL   passes when the two are equal
#   t_check_status NAME EXPECTED STATUS
#                                  the same for a run under timeout, whose
#                                  124 says the run hangs
#   t_passed NAME, t_failed NAME   a check the test judged itself
#   t_skipped NAME REASON          a check that cannot run here, and why
#   t_selected NAME                whether JOKEMSG_CASES (an extended regular
#                                  expression; all when unset) picks the check
#   t_summary LABEL                ends the test: its plan and its counts
#   t_wait_until SECONDS COMMAND...
#                                  runs COMMAND every tenth of a second until
#                                  it succeeds; fails after SECONDS
#   t_work                         the script's own work folder, removed as it
#                                  exits
#   t_on_exit COMMAND...           runs COMMAND as the script exits, before the
#                                  work folder goes (in the order given)
#
# The stages' own:
#   t_step TEXT...             a heading in the log
#   t_die TEXT...              says what is wrong, as "not ok - TEXT", and ends
#                              the script, status 1
#   t_usage TEXT...            says how a script is called and ends it, status 2
#   t_tree                     the tree this library is in
#   t_project_version [REV]    the version project() sets in CMakeLists.txt, the
#                              one place that says it: of the tree this library
#                              is in, or as committed at the git revision REV
#
# It sets no shell options: each script keeps its own.

t_passes=0
t_failures=0
t_skips=0
t_checks=0

# Made once: a script that sources this again (the release sources its
# commit's copy) keeps its folder and what it gave t_on_exit. A script's
# own EXIT trap would end both, so it hands its clean-up to t_on_exit.
if [ -z "${t_work:-}" ]; then
    t_work=$(mktemp -d "${TMPDIR:-/tmp}/jokemsg-$(basename "$0" .sh).XXXXXX")
    t_exit_commands=()
    trap t_clean_up EXIT
fi

t_on_exit() { t_exit_commands+=("$*"); }

# A clean-up that fails leaves the others and the folder to go.
t_clean_up() {
    local command
    for command in "${t_exit_commands[@]}"; do eval "$command" || true; done
    rm -rf "$t_work"
}

t_passed() {
    t_passes=$((t_passes + 1))
    t_checks=$((t_checks + 1))
    echo "ok $t_checks - $*"
}

t_failed() {
    t_failures=$((t_failures + 1))
    t_checks=$((t_checks + 1))
    echo "not ok $t_checks - $*"
}

t_skipped() { # name reason
    t_skips=$((t_skips + 1))
    t_checks=$((t_checks + 1))
    echo "ok $t_checks - $1 # skip $2"
}

t_check() {
    if [ "$2" == "$3" ]; then
        t_passed "$1"
    else
        t_failed "$1"
        printf '#   expected: %q\n#   actual:   %q\n' "$2" "$3"
    fi
}

# A status of 124 is timeout's, which ended a run that hangs.
t_check_status() { # name expected status
    if [ "$3" = 124 ] && [ "$2" != 124 ]; then
        t_failed "$1"
        echo "#   expected: status $2"
        echo "#   actual:   stopped by its time limit (status 124): the run hangs"
    else
        t_check "$@"
    fi
}

t_selected() { # name
    [[ -z ${JOKEMSG_CASES:-} || $1 =~ $JOKEMSG_CASES ]]
}

# Runs COMMAND every tenth of a second until it succeeds. SECONDS only
# stops a wait for a run that hangs, and says so.
t_wait_until() { # seconds command...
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

# The plan comes last, as TAP allows, since a test knows its count only
# when it has run its jobs; the counts follow as a comment.
t_summary() {
    echo "1..$t_checks"
    echo "# $1: $t_passes passed, $t_failures failed, $t_skips skipped"
    [ "$t_failures" -eq 0 ]
}

t_step() { printf '\n== %s\n' "$*"; }

# A stage stops at the first check that fails. On standard error, so that
# the reason shows when it stops a command substitution.
t_die() {
    printf 'not ok - %s\n' "$*" >&2
    exit 1
}

t_usage() {
    printf 'usage: %s\n' "$*" >&2
    exit 2
}

t_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# A release is made of HEAD as committed, whatever the work tree holds, so
# it reads the version at a revision; a tree that is no checkout (the
# unpacked source tarball) has only its files.
# shellcheck disable=SC2120 # most callers want this tree's
t_project_version() { # [revision]
    local text version
    if [ $# -gt 0 ]; then
        text=$(git -C "$t_tree" show "$1:CMakeLists.txt") ||
            t_die "no CMakeLists.txt at $1"
    else
        text=$(<"$t_tree/CMakeLists.txt")
    fi
    version=$(sed -n 's/^project(jokemsg VERSION \([^ )]*\).*/\1/p' <<<"$text")
    [ -n "$version" ] || t_die "no project(jokemsg VERSION ...) in CMakeLists.txt${1:+ at $1}"
    echo "$version"
}
