# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# The commands README.md and INSTALL.md give, for the tests that run them
# as they stand there; sourced after core.sh.
#   t_readme_commands HEADING [TEXT [FILE]]
#                              the commands under a heading, described below

# The indented block of commands that follows the heading (the whole
# line, "### Build and run from source") in FILE, the project's README.md
# unless given, up to the next line that is neither indented nor empty;
# given TEXT, the block that follows the paragraph that names TEXT, within
# the heading's section.
t_readme_commands() { # heading [text [file]]
    heading=$1 text=${2:-} awk '
        BEGIN { heading = ENVIRON["heading"]; text = ENVIRON["text"] }
        $0 == heading { inside = 1; wanted = text == ""; next }
        !inside { next }
        /^#/ { exit }
        /^    / { if (wanted) { sub(/^    /, ""); print; found = 1 } next }
        found && $0 != "" { exit }
        !wanted && index($0, text) { wanted = 1 }' \
        "${3:-$t_tree/README.md}"
}
