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
source "$(dirname "$0")/common.sh"
use_exact_clock "$jokemsg"
# Seed 0: the first message is followed by a pause of 11 seconds.
fixed="$preload=$exact_clock_library FAKETIME='@2026-12-21 12:34:00.000'"
# Its two messages, as the core prints them.
mapfile -t messages < <("${JOKEMSG_EXPECTED:?no jokemsg_expected given}" --seed=0 2 | grep -v '^$')
first=${messages[0]:-} second=${messages[1]:-}
[ -n "$second" ] || {
    echo "jokemsg_expected gave no two messages for seed 0"
    exit 1
}
work=$(mktemp -d)
socket=jokemsg-test-$$
finish() {
    tmux -L "$socket" kill-server 2>/dev/null
    # The shell inside may still be writing its last file.
    sleep 0.2
    rm -rf "$work"
}
trap finish EXIT

type_line() { tmux -L "$socket" send-keys -t test "$1" Enter; }
screen() { tmux -L "$socket" capture-pane -p -t test; }
on_screen() { grep -q -E "$1" <<<"$(screen)"; }
wait_for() { wait_until "$2" on_screen "$1"; } # regular expression, seconds
# A message on a line of its own, matched as text; what the check then
# compares, so that a failure shows the screen.
shown() { grep -q -x -F -- "$1" <<<"$(screen)"; }
seen() { if shown "$1"; then echo "$1"; else screen | grep -v '^$' | paste -sd '|'; fi; }

tmux -L "$socket" -f /dev/null new-session -d -s test -x 100 -y 40 \
    "env -i PATH=$PATH TERM=screen HOME=$work ASAN_OPTIONS=${ASAN_OPTIONS:-} bash --norc --noprofile"
type_line "PS1='\$ '; cd $work; clear"

# Typed during the pause: a command for the shell. It must not be taken by
# jokemsg, and must run once jokemsg is done.
typed_in_pause() {
    local name="keys typed in a pause" user sys start_user start_sys
    type_line "stty -a >before; TIMEFORMAT='%U %S'; { time $fixed $jokemsg 0; } 2>start-cpu; { time $fixed $jokemsg 2; } 2>cpu; stty -a >after"
    wait_until 5 shown "$first"
    check "$name: first message shown" "$first" "$(seen "$first")"
    type_line "touch typed-during-pause"
    wait_until 20 shown "$second"
    check "$name: second message after the pause" "$second" "$(seen "$second")"
    wait_until 5 test -e "$work/typed-during-pause"
    check "$name: typed line reached the shell" 0 $?
    check "$name: terminal settings unchanged" "$(cat "$work/before")" "$(cat "$work/after")"
    read -r user sys <"$work/cpu"
    read -r start_user start_sys <"$work/start-cpu"
    check_no_busy_wait "$name, on a terminal" "$user" "$sys" "$start_user" "$start_sys"
}

# Ctrl-C in the 11-second pause ends the program at once, with the status
# of a process killed by SIGINT; the next message never comes. (The shell
# drops the rest of a command line that was interrupted, so the status is
# asked for on a line of its own.)
ctrl_c_in_pause() {
    local name="Ctrl-C in a pause"
    type_line clear
    wait_for '^\$ ?$' 5
    type_line "stty -a >before; $fixed $jokemsg 3"
    wait_until 5 shown "$first"
    check "$name: first message shown" "$first" "$(seen "$first")"
    tmux -L "$socket" send-keys -t test C-c
    type_line "echo status=\$?; stty -a >after"
    wait_for '^status=' 3
    check "$name: status" "status=130" "$(screen | grep '^status=')"
    check "$name: nothing printed after it" "" "$(screen | grep -x -F -- "$second")"
    wait_until 5 test -s "$work/after"
    check "$name: terminal settings unchanged" "$(cat "$work/before")" "$(cat "$work/after")"
}

selected "keys typed in a pause" && typed_in_pause
selected "Ctrl-C in a pause" && ctrl_c_in_pause

summary terminal
