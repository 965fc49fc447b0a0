# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# jokemsg takes --clean wherever it stands, and a request (--help, -h,
# --version, -V, --list) only as the first word that is not --clean; once
# help or the version is asked for, no later word changes anything, so
# nothing is offered there. It reads no files, and a count is the user's
# to type.
# The words typed after jokemsg, before the one being completed.
function __jokemsg_words
    set -l words (commandline -opc)
    set -e words[1]
    string join \n -- $words
end

function __jokemsg_request_may_come
    for word in (__jokemsg_words)
        test "$word" = --clean; or return 1
    end
    return 0
end

function __jokemsg_clean_may_come
    set -l words (__jokemsg_words)
    contains -- --clean $words; and return 1
    for word in $words
        contains -- $word --help -h --version -V; and return 1
        return 0
    end
    return 0
end

complete -c jokemsg -f
complete -c jokemsg -n __jokemsg_clean_may_come -l clean \
    -d 'leave out the sexual, suicidal, violent and hateful messages'
complete -c jokemsg -n __jokemsg_request_may_come -s h -l help -d 'show the help and exit'
complete -c jokemsg -n __jokemsg_request_may_come -s V -l version -d 'show the version and exit'
complete -c jokemsg -n __jokemsg_request_may_come -l list \
    -d 'print every message the table holds and exit'
