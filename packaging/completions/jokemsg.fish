# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# jokemsg reads --clean only as its first argument, and a request (--help,
# --version, --list) only first or right after --clean; anything later is
# ignored, so nothing is offered there. It reads no files, and a count is
# the user's to type.
function __jokemsg_request_may_come
    set -l words (commandline -opc)
    test (count $words) -eq 1
    or test (count $words) -eq 2 -a "$words[2]" = --clean
end

complete -c jokemsg -f
complete -c jokemsg -n 'test (count (commandline -opc)) -eq 1' -l clean \
    -d 'leave out the sexual, suicidal, violent and hateful messages'
complete -c jokemsg -n __jokemsg_request_may_come -l help -d 'show the help and exit'
complete -c jokemsg -n __jokemsg_request_may_come -l version -d 'show the version and exit'
complete -c jokemsg -n __jokemsg_request_may_come -l list \
    -d 'print every message the table holds and exit'
