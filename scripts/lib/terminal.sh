# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# A terminal for the tests that type at one: a bare bash in tmux, on a
# server of the test's own, in the folder WORK with the prompt "$ ".
#   t_terminal_start WORK      starts it
#   t_type_line TEXT           types a line and Enter
#   t_terminal_keys KEY...     presses keys, by tmux's names (C-c, C-s)
#   t_screen                   what the screen shows
#   t_shown LINE               whether a line of it is exactly LINE
#   t_seen LINE                LINE if shown, else the screen's lines joined
#                              by |: what a check compares, so that a
#                              failure shows the screen
#   t_terminal_stop            ends it
t_terminal_start() { # work
    t_terminal_socket=jokemsg-$(basename "$0" .sh)-$$
    tmux -L "$t_terminal_socket" -f /dev/null new-session -d -s test -x 100 -y 40 \
        "env -i PATH=$PATH TERM=screen HOME=$1 ASAN_OPTIONS=${ASAN_OPTIONS:-} bash --norc --noprofile"
    t_type_line "PS1='\$ '; cd $1; clear"
}

t_terminal_keys() { tmux -L "$t_terminal_socket" send-keys -t test "$@"; }
t_type_line() { t_terminal_keys "$1" Enter; }
t_screen() { tmux -L "$t_terminal_socket" capture-pane -p -t test; }
t_shown() { grep -q -x -F -- "$1" <<<"$(t_screen)"; }
t_seen() { if t_shown "$1"; then echo "$1"; else t_screen | grep -v '^$' | paste -sd '|'; fi; }

t_terminal_stop() {
    [ -n "${t_terminal_socket:-}" ] || return 0
    tmux -L "$t_terminal_socket" kill-server 2>/dev/null
    # The shell inside may still be writing its last file.
    sleep 0.2
}
