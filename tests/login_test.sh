#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the README's "A message at every login" lines as they stand there:
# bash's, zsh's and fish's in an interactive shell on a terminal in tmux,
# where each must print one clean message; the same files under a command
# run as ssh runs scp's, where nothing but the command's own output may
# come; and the message-of-the-day script through run-parts. The program
# is found on the PATH, where a stand-in starts it on a fixed clock.
# Usage: login_test.sh PATH-TO-JOKEMSG
set -u
jokemsg=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib.sh"
t_use_exact_clock "$jokemsg"
for shell in tmux zsh fish run-parts; do
    command -v "$shell" >/dev/null || {
        echo "$shell is required"
        exit 1
    }
done
work=$(mktemp -d)
socket=jokemsg-login-$$
clean_up() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap clean_up EXIT

# The indented block after the paragraph that names the file, in the
# section; no other paragraph there names it.
readme_block() { # file name
    t_readme_commands "## A message at every login" "$1"
}

# Seed 34264's first values pick messages a clean run leaves out, so the
# message it prints tells a clean run from a plain one.
seed='2026-12-21 12:34:34.264'
expected=$("${JOKEMSG_EXPECTED:?no jokemsg_expected given}" --seed=34264 --clean)
message=${expected//$'\n'/}
t_check "the core's clean message" "Quota controlled has terminated itself" "$message"
mkdir -p "$work/bin" "$work/home/.config/fish" "$work/motd"
# The shells start with a bare environment; a sanitizer's options, which
# let the test clock be preloaded ahead of its runtime, go to the program
# alone.
printf '#!/bin/sh\nexec env ASAN_OPTIONS=%q %q FAKETIME=%q %q "$@"\n' "${ASAN_OPTIONS:-}" \
    "$preload=$exact_clock_library" "@$seed" "$jokemsg" >"$work/bin/jokemsg"
chmod +x "$work/bin/jokemsg"
path=$work/bin:/usr/bin:/bin

readme_block '`~/.bashrc`' >"$work/home/.bashrc"
readme_block '`~/.zshrc`' >"$work/home/.zshrc"
readme_block '`config.fish`' >"$work/home/.config/fish/config.fish"
readme_block '`/etc/update-motd.d/60-jokemsg`' >"$work/motd.block"
for file in .bashrc .zshrc .config/fish/config.fish; do
    t_selected "the README has lines for $file" || continue
    t_check "the README has lines for $file" yes \
        "$(grep -q 'jokemsg --clean' "$work/home/$file" && echo yes)"
done

# An interactive shell on a terminal: its first screen shows the message.
# The wait only stops a run that hangs: on two processors beside four busy
# loops, the screen showed it within a second, and 30 s is many times that.
screen() { tmux -L "$socket" capture-pane -p -t "$1"; }
on_screen() { grep -qxF "$message" <<<"$(screen "$1")"; }
for shell in bash zsh fish; do
    t_selected "$shell on a terminal" || continue
    tmux -L "$socket" -f /dev/null new-session -d -s "$shell" -x 100 -y 20 \
        "env -i PATH=$path TERM=screen HOME=$work/home $shell"
    t_wait_until 30 on_screen "$shell"
    t_check "$shell on a terminal: the message" yes "$(on_screen "$shell" && echo yes)"
done

# As ssh runs a command, scp's say: bash reads ~/.bashrc then too, and
# fish its config.fish, so a line without the guard would print.
ssh_command() { # shell
    env -i PATH="$path" HOME="$work/home" SSH_CLIENT='192.0.2.1 50000 22' \
        SHLVL=0 "$1" -c 'echo scp' 2>&1
}
for shell in bash zsh fish; do
    t_selected "$shell run as by ssh" || continue
    t_check "$shell run as by ssh: nothing printed" scp "$(ssh_command "$shell")"
done
# Without the guard the same commands do print, so the guard is what keeps
# them quiet.
echo 'jokemsg --clean' >"$work/home/.bashrc"
echo 'jokemsg --clean' >"$work/home/.config/fish/config.fish"
for shell in bash fish; do
    t_selected "$shell run as by ssh, without the guard" || continue
    t_check "$shell run as by ssh, without the guard: the message" \
        "$expected"$'\nscp' "$(ssh_command "$shell")"
done

# The message of the day runs as root, by its full path; here the path is
# the stand-in's.
if t_selected "the motd script"; then
    t_check "the motd script names /usr/games/jokemsg" "/usr/games/jokemsg --clean" \
        "$(sed -n 2p "$work/motd.block")"
    sed "s|/usr/games/jokemsg|$work/bin/jokemsg|" "$work/motd.block" >"$work/motd/60-jokemsg"
    chmod +x "$work/motd/60-jokemsg"
    t_check "the motd script through run-parts" "$expected" "$(run-parts "$work/motd")"
fi

t_summary login
