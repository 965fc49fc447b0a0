# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# awk -v width=W -f check_text.awk FILE: prints one line for each place
# where a text that ships beside a program is not whole paragraphs within
# 80 columns. A paragraph is a run of lines that start with no space;
# lines indented by four (commands, tables) stand as they are, and only a
# command may be longer. Each line of a paragraph, filled to WIDTH, but
# its last must be nearly full: the next line's first word must not have
# fitted on it with ten columns to spare (the slack lets a name filled in
# at release time, of a length that varies, stand inside a paragraph), so
# a line broken short, or a paragraph run on into the next without a
# blank line, shows.
function report(line, why) {
    printf "line %d: %s: %s\n", line, why, previous_text
}
{
    sub(/\r$/, "")
    if ($0 ~ /^    / || $0 == "" || $0 ~ /^-+$/) {
        if ($0 ~ /^    / && length($0) > 80 && $0 !~ /^    [a-z]/)
            printf "line %d: over 80 columns: %s\n", NR, $0
        previous = 0
        next
    }
    if (length($0) > 80)
        printf "line %d: over 80 columns: %s\n", NR, $0
    first_word = $1
    if (previous && previous_length + 1 + length(first_word) <= width - 10)
        report(NR - 1, "broken short before \"" first_word "\"")
    previous = 1
    previous_length = length($0)
    previous_text = $0
}
