#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Every word the core reads as a request or as --clean stands in every text
# that must list the options: both forms of --help, the manual page, the
# README and the shells' completions; the words where slashes count (/?,
# /C, /L) in those of DOS and Windows. The words come from the core
# (jokemsg_request_words tries the string literals of src/ on it), so that
# a word added to the reader alone fails here until every text names it.
# The overviews (the packages' description, the npm README, the page's
# about text) send the reader to --help instead, and the zips' and
# tarballs' READMEs take their option lines from the help when
# scripts/release makes them, so none of those is held here.
# HACKING.md's checklist for a new option names the files.
# Usage: option_words_test.sh REQUEST-WORDS EXPECTED
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/core.sh"

if ! words=$("$1" "$root"/src/*.cpp "$root"/src/*.h); then
    t_failed "the core's request words: jokemsg_request_words failed"
    t_summary option_words
    exit
fi
mapfile -t dashes < <(sed -n 's/^dashes //p' <<<"$words")
mapfile -t slashes < <(sed -n 's/^slashes //p' <<<"$words")

# Whether a word stands in a text as a word of its own: not inside a longer
# one, and not as the start of --help=x, which is a count.
stands() { # text word
    local before rest=$1
    while [[ $rest == *"$2"* ]]; do
        before=${rest%%"$2"*}
        rest=${rest#*"$2"}
        [[ ${before: -1} == [[:alnum:]_/-] || ${rest:0:1} == [[:alnum:]_=-] ]] || return 0
    done
    return 1
}

# The words of a list that stand in a text, in the list's order. Where the
# reader takes a word in either case, as DOS and Windows users type /C or
# /c, the text may name either.
names() { # text word...
    local text=$1 word other found=()
    shift
    for word in "$@"; do
        other=$(tr 'a-zA-Z' 'A-Za-z' <<<"$word")
        if stands "$text" "$word" ||
            { [[ " $* " == *" $other "* ]] && stands "$text" "$other"; }; then
            found+=("$word")
        fi
    done
    echo "${found[*]}"
}

holds() { # name text word...
    t_check "$1 names every word the reader takes" "${*:3}" "$(names "${@:2}")"
}

# The help as the core prints it, and the column of options it lists, each
# of which the reader must take (so the words above are not none), and
# which must name every word the reader takes: the zips' READMEs take
# these lines, and a word in the usage line alone would be missing there.
help=$("$2" --help)
slash_help=$("$2" --slash-help --help)
column() { # help
    sed -n -E 's/^ +([-/][^ ]*(, [-/][^ ]*)*)  .*/\1/p' <<<"$1" | sed 's/, /\n/g'
}
takes_listed() { # name help word...
    local option listed=() taken=()
    mapfile -t listed < <(column "$2")
    for option in "${listed[@]}"; do
        [[ " ${*:3} " != *" $option "* ]] || taken+=("$option")
    done
    t_check "the reader takes every option $1 lists" "${listed[*]}" "${taken[*]}"
}
takes_listed "--help" "$help" "${dashes[@]}"
takes_listed "--help where slashes count" "$slash_help" "${slashes[@]}"

holds "--help's column of options" "$(column "$help")" "${dashes[@]}"
holds "the column of --help where slashes count" "$(column "$slash_help")" "${slashes[@]}"

# The manual page's source, without its comments: roff writes a hyphen
# \- and a font change \fB.
man=$(sed -e '/^\.\\"/d' -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' "$root/man/jokemsg.6")
mapfile -t every < <(printf '%s\n' "${dashes[@]}" "${slashes[@]}" | sort -u)
holds "man/jokemsg.6" "$man" "${every[@]}"
holds "README.md" "$(cat "$root/README.md")" "${every[@]}"

# What the completions offer, not what their comments say. fish names a
# long option without its dashes: complete -l help.
for file in "$root"/packaging/completions/*; do
    text=$(sed '/^[[:space:]]*#/d' "$file")
    [[ $file != *.fish ]] || text=$(sed -E 's/(^| )-l ([a-z]+)/\1--\2/g' <<<"$text")
    holds "${file#"$root"/}" "$text" "${dashes[@]}"
done

t_summary option_words
