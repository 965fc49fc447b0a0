# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# jokemsg takes --clean wherever it stands, and a request (--help, -h,
# --version, -V, --list) only as the first word that is not --clean; once
# help or the version is asked for, no later word changes anything, so
# nothing is offered there. A count is the user's to type.
_jokemsg() {
    local word first='' counted='' clean=''
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        if [ "$word" = --clean ]; then
            clean=yes
        elif [ -z "$counted" ]; then
            counted=yes
            first=$word
        fi
    done
    local options=
    [ -n "$counted" ] || options="--help -h --version -V --list"
    case $first in
    --help | -h | --version | -V) ;;
    *) [ -n "$clean" ] || options+=" --clean" ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "${COMP_WORDS[COMP_CWORD]}")
}
complete -F _jokemsg jokemsg
