#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the program on a real terminal, inside tmux, with a shell around it:
# keys typed during a pause reach the shell afterwards, Ctrl-C ends the
# program at once, and the terminal's settings are left as they were.
# Usage: terminal_test.sh PATH-TO-JOKEMSG
set -u
jokemsg=$(realpath "$1")
command -v tmux >/dev/null || {
    echo "tmux is required"
    exit 1
}
source "$(dirname "$0")/../scripts/lib/core.sh"
source "$(dirname "$0")/../scripts/lib/clocks.sh"
source "$(dirname "$0")/../scripts/lib/terminal.sh"
source "$(dirname "$0")/pause_cases.sh"
t_use_exact_clock "$jokemsg"
work=$t_work
# Seed 0: the first message is followed by a pause of 11 seconds, on a
# clock that runs at real speed, so that keys can be typed in it. The
# clock logs each reading and sleep into a file of the work folder, by
# which the pause is judged.
fixed() { # log-name
    echo "$t_preload=$t_exact_clock_library FAKETIME='@2026-12-21 12:34:00.000' JOKEMSG_CLOCK_LOG=$work/$1.log"
}
# Its two messages, as the core prints them.
mapfile -t messages < <("${JOKEMSG_EXPECTED:?no jokemsg_expected given}" --seed=0 2 | grep -v '^$')
first=${messages[0]:-} second=${messages[1]:-}
[ -n "$second" ] || {
    echo "jokemsg_expected gave no two messages for seed 0"
    exit 1
}

on_screen() { grep -q -E "$1" <<<"$(t_screen)"; }
wait_for() { t_wait_until "$2" on_screen "$1"; } # regular expression, seconds
# A message on a line of its own, matched as text; what the check then
# compares, so that a failure shows the screen.

t_terminal_bash "$work"

# The waits below only stop a run that hangs, and say so. On two
# processors beside four busy loops, a message or file came within a
# second of being due, and the pause's 11 s took 11.4 s: each wait is five
# times that or more.

# Typed during the pause: a command for the shell. It must not be taken by
# jokemsg, and must run once jokemsg is done. The pause, polling the
# terminal, reads the clock and sleeps a few dozen times at most.
typed_in_pause() {
    local name="keys typed in a pause"
    t_type_line "stty -a >before; $(fixed typed) $jokemsg 2; stty -a >after"
    t_wait_until 30 t_shown "$first"
    t_check "$name: first message shown" "$first" "$(t_seen "$first")"
    t_type_line "touch typed-during-pause"
    t_wait_until 60 t_shown "$second"
    t_check "$name: second message after the pause" "$second" "$(t_seen "$second")"
    t_wait_until 30 test -e "$work/typed-during-pause"
    t_check "$name: typed line reached the shell" 0 $?
    t_wait_until 30 test -s "$work/after"
    t_check "$name: terminal settings unchanged" "$(cat "$work/before")" "$(cat "$work/after")"
    pause_in_log "$work/typed.log" 11
    t_check "$name: ended at the first reading of its target" yes "$pause_first"
    t_check "$name, on a terminal: no busy wait" "" "$(busy_wait_problems "$work/typed.log" 11)"
}

# Ctrl-C in the 11-second pause ends the program at once, with the status
# of a process killed by SIGINT; the next message never comes, and the
# clock's log shows that the program never lived to the pause's end. (The
# shell drops the rest of a command line that was interrupted, so the
# status is asked for on a line of its own.)
ctrl_c_in_pause() {
    local name="Ctrl-C in a pause"
    t_type_line clear
    wait_for '^\$ ?$' 30
    t_type_line "stty -a >before; $(fixed ctrl-c) $jokemsg 3"
    t_wait_until 30 t_shown "$first"
    t_check "$name: first message shown" "$first" "$(t_seen "$first")"
    t_terminal_keys C-c
    t_type_line "echo status=\$?; stty -a >after"
    wait_for '^status=' 60
    t_check "$name: status" "status=130" "$(t_screen | grep '^status=')"
    t_check "$name: nothing printed after it" "" "$(t_screen | grep -x -F -- "$second")"
    t_check "$name: cut the pause short" "" "$(interrupted_problems "$work/ctrl-c.log" 11)"
    t_wait_until 30 test -s "$work/after"
    t_check "$name: terminal settings unchanged" "$(cat "$work/before")" "$(cat "$work/after")"
}

t_selected "keys typed in a pause" && typed_in_pause
t_selected "Ctrl-C in a pause" && ctrl_c_in_pause

t_summary terminal
