# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# jokemsg reads --clean only as its first argument, and a request (--help,
# --version, --list) only first or right after --clean; anything later is
# ignored, so nothing is offered there. A count is the user's to type.
_jokemsg() {
    local options=
    if [ "$COMP_CWORD" = 1 ]; then
        options="--clean --help --version --list"
    elif [ "$COMP_CWORD" = 2 ] && [ "${COMP_WORDS[1]}" = --clean ]; then
        options="--help --version --list"
    fi
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "${COMP_WORDS[COMP_CWORD]}")
}
complete -F _jokemsg jokemsg
