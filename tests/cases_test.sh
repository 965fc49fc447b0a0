#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Every row of the table of cases says of the core what the core does, for
# every platform, as the core's helper judges it (jokemsg_expected
# --cases): a row that fails on any platform, or a table it cannot read,
# fails here. Then the helper's reading itself, on tables of its own: the
# bytes each escape stands for, and the rows it must refuse, by line.
# Usage: cases_test.sh
set -u
source "$(dirname "$0")/../scripts/lib/core.sh"
source "$(dirname "$0")/cases.sh"

holds() { t_passed "$platform: $case_name: $case_claim"; }
platforms=$(case_platforms 2>&1) || {
    t_failed "the table of cases: $platforms"
    platforms=
}
for platform in $platforms; do
    each_case "$platform" holds
done

work=$t_work
table_file=$work/cases.tsv
# A table of the header's platforms and the rows given, one a line.
small_table() { # row...
    {
        printf '%s\n' '# platforms: linux dos' '# slashes are options on: dos' \
            '# lines end in CR LF on: dos'
        printf '%s\n' "$@"
    } >"$table_file"
}

clock='2026-12-21 12:34:12.345'
words() { printf '%q ' "$@"; }
read_words() {
    case_read=$(words "${case_arguments[@]}")
    case_read_output=$case_output
}
small_table "escapes	all	$clock	messages:0	=	a\\tb\\nc\\\\d\\x20e\\xef\\xbc\\x95z ''" \
    "one message	dos	$clock	messages:1	=	1"
case_read='(none)'
cases_file=$table_file each_case linux read_words
t_check "reader: \\t, \\n, \\\\, \\xHH and '' are the bytes they stand for" \
    "$(words $'a\tb\nc\\d e\xef\xbc\x95z' '')" "$case_read"
cases_file=$table_file each_case dos read_words
t_check "reader: a platform of CR LF gets its bytes with CR LF" \
    "$(words 1) $(core_expected --crlf --seed=12345 1 | od -An -tx1)" \
    "$case_read $(printf %s "$case_read_output" | od -An -tx1)"

# Each row the reader must refuse, what it says of it, its line the 5th.
while IFS='|' read -r label row reason; do
    small_table "count 1	all	$clock	messages:1	=	1" "$row"
    status=0
    said=$(core_expected --cases="$table_file" linux 2>&1 >/dev/null) || status=$?
    if [ "$status" = 1 ] && [[ $said == "$table_file:5: $reason"* ]]; then
        t_passed "reader refuses $label: $said"
    else
        t_failed "reader refuses $label, status 1 and \"$table_file:5: $reason...\""
        printf '#   actual: status %s, %s\n' "$status" "$said"
    fi
done <<ROWS
an escape it does not define|planted	all	$clock	messages:2	=	2\\c9|planted: \\c in "2\\c9" is no escape
a backslash at the end|planted	all	$clock	messages:2	=	2\\|planted: \\ in "2\\" is no escape
an empty word|planted	all	$clock	messages:2	=	2  9|planted: an empty word
a NUL byte|planted	all	$clock	messages:0	=	\\x00|planted: \\x00: a command line cannot hold
a platform not in the header|planted	linux,windos	$clock	messages:2	=	2|planted: no such platform as "windos"
no such answer|planted	all	$clock	message:2	=	2|planted: no such answer as "message:2"
no such clock|planted	all	2026-02-29 12:34:12.345	messages:2	=	2|planted: no clock
a name twice|count 1	all	$clock	messages:1	=	1|count 1: the name of line 4 too
five columns|planted	all	$clock	messages:2	2|planted: 5 columns
ROWS

t_summary cases
