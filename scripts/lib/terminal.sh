# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# A terminal for the tests that type at one: a shell in tmux, on a server
# of the test's own, which ends as the test exits; sourced after core.sh.
#   t_terminal_start NAME ROWS COMMAND...
#                              starts a terminal named NAME, of 100 columns
#                              and ROWS rows, in the folder /, running
#                              COMMAND: the shell, with its environment, its
#                              words joined into the command line tmux runs.
#                              What follows acts on the last one started
#   t_terminal_bash WORK       starts a bare bash, its home and folder WORK,
#                              with the prompt "$ "
#   t_type_line TEXT           types a line and Enter
#   t_terminal_keys KEY...     presses keys, by tmux's names (C-c, C-s); with
#                              -l first, types the text given
#   t_screen                   what the screen shows
#   t_shown LINE               whether a line of it is exactly LINE
#   t_seen LINE                LINE if shown, else the screen's lines joined
#                              by |: what a check compares, so that a
#                              failure shows the screen
#   t_terminal_stop            ends every terminal of the test
t_terminal_socket=jokemsg-$(basename "$0" .sh)-$$
t_terminal_name=
t_on_exit t_terminal_stop

t_terminal_start() { # name rows command...
    t_terminal_name=$1
    tmux -L "$t_terminal_socket" -f /dev/null new-session -d -s "$1" -x 100 -y "$2" -c / "${*:3}"
}

t_terminal_bash() { # work
    t_terminal_start test 40 \
        "env -i PATH=$PATH TERM=screen HOME=$1 ASAN_OPTIONS=${ASAN_OPTIONS:-} bash --norc --noprofile"
    t_type_line "PS1='\$ '; cd $1; clear"
}

t_terminal_keys() { tmux -L "$t_terminal_socket" send-keys -t "$t_terminal_name" "$@"; }
t_type_line() { t_terminal_keys "$1" Enter; }
t_screen() { tmux -L "$t_terminal_socket" capture-pane -p -t "$t_terminal_name"; }
t_shown() { grep -q -x -F -- "$1" <<<"$(t_screen)"; }
t_seen() { if t_shown "$1"; then echo "$1"; else t_screen | grep -v '^$' | paste -sd '|'; fi; }

t_terminal_stop() {
    [ -n "$t_terminal_name" ] || return 0
    tmux -L "$t_terminal_socket" kill-server 2>/dev/null
    t_terminal_name=
    # The shell inside may still be writing its last file.
    sleep 0.2
}
