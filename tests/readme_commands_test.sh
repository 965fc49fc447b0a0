#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the README's "Build and run from source" commands and INSTALL.md's
# "Install from source" as they are written there, each in a fresh copy of the sources
# with a fresh home and a plain environment, as a new user would. Two
# commands are stood in for, so that the test leaves this machine as it
# was: apt-get installs through scripts/install-deps, which takes turns
# with the other stages, and sudo installs under a staging folder instead
# of into /usr/local. The install runs as on a machine without GoogleTest.
# Usage: tests/readme_commands_test.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/core.sh"
source "$root/scripts/lib/readme.sh"
version=$(t_project_version) || exit 1
work=$t_work

# The sources as a user has them: every file of the work tree that git
# knows of or would add, none of its build folders.
fresh_copy() { # folder
    mkdir -p "$1"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -t "$1")
}

# Runs commands in a fresh copy with a plain environment; their output
# goes to FOLDER/log. Without GoogleTest, every configure is told not to
# find it.
run_as_written() { # folder commands [without-gtest]
    local dir=$1 commands=$2 gtest=${3:-}
    fresh_copy "$dir/src"
    mkdir "$dir/home"
    env -i HOME="$dir/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
        INSTALL_DEPS="$root/scripts/install-deps" STAGE="$dir/stage" \
        WITHOUT_GTEST="$gtest" bash -c '
        set -e
        apt-get() {
            [ "$1" = update ] && return 0
            [ "$1" = install ] || return 1
            shift
            [ "$1" = -y ] && shift
            "$INSTALL_DEPS" "$@"
        }
        sudo() { DESTDIR=$STAGE "$@"; }
        cmake() {
            if [ -n "$WITHOUT_GTEST" ] && [ "$1" = -S ]; then
                command cmake -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "$@"
            else
                command cmake "$@"
            fi
        }
        cd "$0/src"
        eval "$1"' "$dir" "$commands" >"$dir/log" 2>&1
}

# How many messages the file holds, each an empty line and a text.
messages() { # file
    awk 'NR % 2 == 1 && $0 != "" { bad = 1 } NR % 2 == 0 && $0 == "" { bad = 1 }
         END { print bad ? "not messages" : NR / 2 }' "$1"
}

build_and_run=$(t_readme_commands "### Build and run from source")
install=$(t_readme_commands "## Install from source" "" "$root/INSTALL.md")
t_check "README: Build and run ends by running the program" yes \
    "$([[ $build_and_run == *"build/jokemsg 3" ]] && echo yes || echo no)"
t_check "INSTALL.md: Install installs" yes \
    "$([[ $install == *"sudo cmake --install build"* ]] && echo yes || echo no)"

# The program's own line break ends the log; the last three messages are
# what it printed.
if t_selected "Build and run"; then
    run_as_written "$work/run" "$build_and_run"
    t_check "Build and run: status" 0 "$?"
    tail -n 6 "$work/run/log" >"$work/run/printed"
    t_check "Build and run: the program printed" 3 "$(messages "$work/run/printed")"
fi

if t_selected Install; then
    run_as_written "$work/install" "$install" without-gtest
    t_check "Install: status" 0 "$?"
    t_check "Install: configuring says GoogleTest is missing" 1 \
        "$(grep -c '^-- GoogleTest not found: building the program without its tests$' "$work/install/log")"
    t_check "Install: no tests built" "" \
        "$(find "$work/install/src/build" -name 'jokemsg_tests*' -type f)"
    program=$work/install/stage/usr/local/bin/jokemsg
    t_check "Install: the manual page installed" yes \
        "$([ -f "$work/install/stage/usr/local/share/man/man6/jokemsg.6.gz" ] && echo yes || echo no)"
    "$program" 1 >"$work/install/printed" 2>&1
    t_check "Install: the installed program runs" 0 "$?"
    t_check "Install: the installed program printed" 1 "$(messages "$work/install/printed")"
    "$program" --version >"$work/install/version"
    t_check "Install: the installed program's version" "jokemsg $version" \
        "$(head -n 1 "$work/install/version")"
fi

if [ "$t_failures" -ne 0 ]; then
    for log in "$work"/*/log; do
        echo "--- $log:"
        tail -n 30 "$log"
    done
fi
t_summary "README commands"
