#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Installs the build under a fresh prefix and completes jokemsg's command
# line there as each shell's user meets it, the program on the PATH: bash
# through the function its file registers with plain complete, given
# COMP_WORDS and COMP_CWORD, and through bash-completion's loader, which
# finds the file where it is installed; fish with complete -C, which loads
# it from its vendor folder; zsh on a terminal in tmux, the list that
# Ctrl-D shows. What each offers is compared with the options the
# installed program's --help lists, so that the two cannot drift apart.
# Usage: completions_test.sh CMAKE BUILD-FOLDER
set -uo pipefail
cmake=$1
build=$2
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/core.sh"
source "$root/scripts/lib/terminal.sh"
work=$t_work

prefix=$work/usr
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    {
        cat "$work/install.log"
        exit 1
    }
mkdir "$work/home"
# A bare environment: the shells know only what this prefix installed.
environment=(env -i HOME="$work/home" PATH="$prefix/bin:/usr/bin:/bin" TERM=screen
    XDG_DATA_DIRS="$prefix/share" LANG=C.UTF-8)

# Every option the help gives a line of its own; a request may follow
# --clean.
help=$("$prefix/bin/jokemsg" --help)
every=$(sed -n 's/^ *\(-[a-zA-Z], \)\{0,1\}\(--[a-z]*\) .*/\2/p' <<<"$help" | sort | tr '\n' ' ')
after_clean=${every/--clean /}
t_check "--help lists --clean and a request" yes \
    "$([[ $every == *--clean\ * && -n ${after_clean// /} ]] && echo yes)"

# A command line up to the cursor, then what may be offered there.
cases=(
    "jokemsg --|$every"
    "jokemsg --c|--clean "
    "jokemsg --clean --|$after_clean"
    "jokemsg --clean --v|--version "
    "jokemsg --clean --list --|"
    "jokemsg --help --|"
    "jokemsg -V --|"
    "jokemsg 3 --|--clean "
    "jokemsg 3 9 --|--clean "
    "jokemsg --list --|--clean "
    "jokemsg 3 --clean --|"
)

# Each prints what it offers, one a line.
# shellcheck disable=SC2016 # the variables are the shell's own
bash_offers() { # line
    "${environment[@]}" bash --norc --noprofile -c '
        source "$1"
        read -ra COMP_WORDS <<<"$2"
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$2 COMP_POINT=${#2}
        function=$(complete -p jokemsg | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
        "$function" jokemsg "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        [ ${#COMPREPLY[@]} = 0 ] || printf "%s\n" "${COMPREPLY[@]}"' \
        bash "$prefix/share/bash-completion/completions/jokemsg" "$1"
}
# shellcheck disable=SC2016
fish_offers() { # line
    "${environment[@]}" fish -c 'complete -C $argv[1]' "$1" | cut -f 1
}
# Ctrl-D lists what Tab would complete and inserts nothing; the '#' typed
# after it shows once the list is drawn. The 10 s only stops a zsh that
# hangs: the slowest list seen on two loaded processors took 0.06 s.
zsh_offers() { # line
    t_terminal_keys C-u C-l
    t_terminal_keys -l "$1"
    t_terminal_keys C-d
    t_terminal_keys -l '#'
    t_wait_until 10 on_screen "% $1#" || return 1
    t_screen | awk 'NR > 1 && /^--/ { print $1 }'
}
first_line() {
    local text
    text=$(t_screen)
    echo "${text%%$'\n'*}"
}
on_screen() { [ "$(first_line)" = "$1" ]; }

mkdir "$work/zsh"
cat >"$work/zsh/.zshrc" <<EOF
fpath=($prefix/share/zsh/site-functions \$fpath)
autoload -Uz compinit
compinit -u -D
PS1='%% '
EOF
t_terminal_start zsh 20 "${environment[*]}" "ZDOTDIR=$work/zsh" zsh
# The screen's lines come without their trailing blanks. A hang detector:
# the slowest prompt seen on two loaded processors took 0.62 s.
t_wait_until 10 on_screen "%"
t_check "zsh on a terminal: the prompt" "%" "$(first_line)"

for shell in bash fish zsh; do
    for case in "${cases[@]}"; do
        line=${case%%|*}
        offers=$("${shell}_offers" "$line" | sort | tr '\n' ' ')
        t_check "$shell: $line<Tab>" "${case#*|}" "$offers"
    done
done

# With bash-completion, nothing is sourced: its loader looks the file up
# by the command's name the first time the command is completed.
loader=/usr/share/bash-completion/bash_completion
if [ -f "$loader" ]; then
    # shellcheck disable=SC2016
    t_check "bash-completion loads the installed file" "complete -F _jokemsg jokemsg" \
        "$("${environment[@]}" bash --norc --noprofile -c '
            source "$0" && __load_completion jokemsg && complete -p jokemsg' "$loader")"
else
    t_skipped "bash-completion loads the installed file" "no $loader (package bash-completion)"
fi

t_summary completions
