#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the README's "A message at every login" lines as they stand there,
# as a user who is not root (as root, as nobody): bash's, zsh's and
# fish's in an interactive shell on a terminal in tmux, where each must
# print one clean message, with the program on the PATH and, at a login
# shell, in ~/.local/bin alone, as the static program's README installs
# it; with no program anywhere, where each must print nothing and leave
# a status of 0; the same files under a command run as ssh runs scp's,
# where nothing but the command's own output may come; and the
# message-of-the-day script through run-parts, both ways. A stand-in
# starts the program on a fixed clock.
# Usage: login_test.sh PATH-TO-JOKEMSG
set -u
jokemsg=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/core.sh"
source "$root/scripts/lib/clocks.sh"
source "$root/scripts/lib/terminal.sh"
source "$root/scripts/lib/readme.sh"
t_use_exact_clock "$jokemsg"
for shell in tmux zsh fish run-parts setpriv; do
    command -v "$shell" >/dev/null || {
        echo "$shell is required"
        exit 1
    }
done
work=$t_work
# The shells' user must reach the stand-in and own the homes.
chmod 755 "$work"
user=()
[ "$(id -u)" != 0 ] || user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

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
mkdir -p "$work/bin" "$work/home/.config/fish" "$work/motd" "$work/empty"
# The shells start with a bare environment; a sanitizer's options, which
# let the test clock be preloaded ahead of its runtime, go to the program
# alone.
printf '#!/bin/sh\nexec env ASAN_OPTIONS=%q %q FAKETIME=%q %q "$@"\n' "${ASAN_OPTIONS:-}" \
    "$t_preload=$t_exact_clock_library" "@$seed" "$jokemsg" >"$work/bin/jokemsg"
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
# A home as Debian makes it for a new user, with the program installed
# into ~/.local/bin alone; and one with no program at all.
for home in local none; do
    mkdir -p "$work/$home/.config/fish"
    cp /etc/skel/.profile "$work/$home/" 2>/dev/null ||
        printf '%s\n' '[ -f "$HOME/.bashrc" ] && . "$HOME/.bashrc"' \
            '[ -d "$HOME/.local/bin" ] && PATH="$HOME/.local/bin:$PATH"' >"$work/$home/.profile"
    cp "$work/home/.bashrc" "$work/home/.zshrc" "$work/$home/"
    cp "$work/home/.config/fish/config.fish" "$work/$home/.config/fish/"
done
mkdir -p "$work/local/.local/bin"
cp "$work/bin/jokemsg" "$work/local/.local/bin/"
[ ${#user[@]} = 0 ] || chown -R nobody:nogroup "$work/home" "$work/local" "$work/none"

# An interactive shell on a terminal: its first screen shows the message.
# The wait only stops a run that hangs: on two processors beside four busy
# loops, the screen showed it within a second, and 30 s is many times that.
on_screen() { grep -qxF "$message" <<<"$(t_screen)"; }
# Each shell starts in /, so that no prompt shows a folder whose name
# holds the word the checks look for.
start_shell() { # session home shell-and-options [PATH]
    t_terminal_start "$1" 20 "${user[*]} env -i ${4:+PATH=$4} TERM=screen HOME=$work/$2 $3"
}
for shell in bash zsh fish; do
    t_selected "$shell on a terminal" || continue
    start_shell "$shell" home "$shell" "$path"
    t_wait_until 30 on_screen
    t_check "$shell on a terminal: the message" yes "$(on_screen && echo yes)"
done

# A login shell takes its PATH from /etc/profile (zsh: /etc/zsh/zshenv),
# and bash reads ~/.bashrc through ~/.profile before that puts
# ~/.local/bin on it. A package stage may install the real program for a
# while meanwhile, which would then print a clean message of its own: so
# any clean message passes here.
clean_list=$("$jokemsg" --clean --list)
on_screen_clean() {
    local line
    while IFS= read -r line; do
        [ -n "$line" ] && grep -qxF -- "$line" <<<"$clean_list" && return 0
    done <<<"$(t_screen)"
    return 1
}
for shell in bash zsh fish; do
    t_selected "$shell at a login, ~/.local/bin" || continue
    start_shell "$shell-login" local "$shell -l"
    t_wait_until 30 on_screen_clean
    t_check "$shell at a login, ~/.local/bin: a clean message" yes \
        "$(on_screen_clean && echo yes)"
done

# Where there is no program, the shell comes up with nothing of it on
# the screen and a status of 0 for the first command.
declare -A status_word=([bash]='$?' [zsh]='$?' [fish]='$status')
status_shown() { grep -qx '.*status=[0-9]*' <<<"$(t_screen)"; }
for shell in bash zsh fish; do
    t_selected "$shell on a terminal, no jokemsg" || continue
    start_shell "$shell-none" none "$shell" /usr/bin:/bin
    t_terminal_keys -l "echo status=${status_word[$shell]}"
    t_terminal_keys Enter
    t_wait_until 30 status_shown
    shown=$(t_screen)
    t_check "$shell on a terminal, no jokemsg: status 0, no word of it" \
        "status=0, nothing of jokemsg" \
        "$(sed -n 's/.*\(status=[0-9]*\)$/\1/p' <<<"$shown" | tail -n 1), $(
            grep -q jokemsg <<<"$shown" && echo "$shown" | tr '\n' '|' || echo nothing of jokemsg
        )"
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
motd() { # folder for /usr/games
    sed "s|:/usr/games\$|:$1|" "$work/motd.block" >"$work/motd/60-jokemsg"
    chmod +x "$work/motd/60-jokemsg"
    env -i PATH=/usr/bin:/bin run-parts "$work/motd" 2>&1
    echo "status $?"
}
if t_selected "the motd script"; then
    t_check "the motd script adds /usr/games to the PATH" "PATH=\$PATH:/usr/games" \
        "$(sed -n 2p "$work/motd.block")"
    t_check "the motd script through run-parts" "$expected"$'\nstatus 0' "$(motd "$work/bin")"
    t_check "the motd script through run-parts, no jokemsg" "status 0" "$(motd "$work/empty")"
fi

t_summary login
