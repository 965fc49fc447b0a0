# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its variables are for the scripts that source it

# What the stage scripts, and the shell tests that need it, share; each
# sources it first:
#   source "$(dirname "$0")/lib.sh"
#
#   step TEXT...             a heading in the log
#   fail TEXT...             says what is wrong and ends the script, status 1
#   usage TEXT...            says how a script is called and ends it, status 2
#   project_version [REV]    the version project() sets in CMakeLists.txt, the
#                            one place that says it: of the tree this library
#                            is in, or as committed at the git revision REV
#   lintian_check DEB        lintian --pedantic on a package, failing on any
#                            error, warning or pedantic tag
#   build_expected FOLDER    builds jokemsg_expected (tests/expected_output.cpp)
#                            natively in FOLDER and prints its path: what the
#                            core prints, for a stage's tests to compare with
#   page_packages            the Debian packages the page's build needs
#   node_packages            Node.js and npm, npm only where there is none
#   release_packages         every Debian package scripts/release installs
#
# It sets no shell options: each script keeps its own.

step() { printf '\n== %s\n' "$*"; }

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

usage() {
    printf 'usage: %s\n' "$*" >&2
    exit 2
}

jokemsg_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# A release is made of HEAD as committed, whatever the work tree holds, so
# it reads the version at a revision; a tree that is no checkout (the
# unpacked source tarball) has only its files.
# shellcheck disable=SC2120 # most callers want this tree's
project_version() { # [revision]
    local text version
    if [ $# -gt 0 ]; then
        text=$(git -C "$jokemsg_tree" show "$1:CMakeLists.txt") ||
            fail "no CMakeLists.txt at $1"
    else
        text=$(<"$jokemsg_tree/CMakeLists.txt")
    fi
    version=$(sed -n 's/^project(jokemsg VERSION \([^ )]*\).*/\1/p' <<<"$text")
    [ -n "$version" ] || fail "no project(jokemsg VERSION ...) in CMakeLists.txt${1:+ at $1}"
    echo "$version"
}

lintian_check() { # deb
    local report status=0
    report=$(lintian --pedantic --display-info --show-overrides \
        --fail-on error,warning,pedantic "$1" 2>&1) || status=$?
    # Run as root, lintian says so every time; it is nothing to act on.
    report=$(grep -v '^running with root privileges' <<<"$report") || true
    [ -z "$report" ] || echo "$report"
    [ "$status" = 0 ] || fail "lintian $(basename "$1")"
    echo "ok: lintian --pedantic: no error, warning or pedantic tag in $(basename "$1")"
}

build_expected() { # folder
    # shellcheck disable=SC2086
    { cmake -S "$jokemsg_tree" -B "$1" -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON \
        ${JOKEMSG_CMAKE_FLAGS:-} >/dev/null &&
        cmake --build "$1" -j "$(nproc)" --target jokemsg_expected >/dev/null; } ||
        fail "building jokemsg_expected in $1"
    echo "$(realpath "$1")/tests/jokemsg_expected"
}

page_packages=(cmake clang lld binaryen)
# A Node.js from elsewhere may bring its own npm, which Debian's would
# conflict with.
node_packages=(nodejs)
command -v npm >/dev/null || node_packages+=(npm)
# scripts/test-release runs a second release as a user who cannot install
# anything, so it installs this list, and its own beside it, beforehand.
release_packages=(g++ make dpkg-dev g++-mingw-w64-x86-64 zip gzip
    "${page_packages[@]}" "${node_packages[@]}"
    g++-aarch64-linux-gnu g++-arm-linux-gnueabihf)
