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
#   source_tarball REV FILE  the release's source tarball of a revision
#   lintian_check DEB        lintian --pedantic on a package, failing on any
#                            error, warning or pedantic tag
#   build_expected FOLDER [TARGET...]
#                            builds jokemsg_expected (tests/expected_output.cpp),
#                            and the targets given (jokemsg_predict, say),
#                            natively in FOLDER and prints its path: what the
#                            core prints, for a stage's tests to compare with
#   native_test_packages     what the native suite's tests run with
#   fault_injection_test LABEL PROGRAM HELPERS
#                            tests/fault_injection_test.sh on a program, its
#                            tools taken from the build folder HELPERS
#   page_packages            the Debian packages the page's build needs
#   node_packages            Node.js and npm, npm only where there is none
#   static_arches            the processors of the release's static Linux
#                            programs, by their files' names (x86_64, armhf...)
#   static_debian_arch[ARCH] the Debian architecture whose compiler builds one
#   static_packages          those compilers
#   rpm_arches               the static programs the release packs as RPMs
#   release_cross_arches     the other architectures the release packages for
#   release_packages         every Debian package scripts/release installs
#   oldest_linux PROGRAM     the oldest Linux a static program's ELF note
#                            names, as the README gives it (3.2, not 3.2.0)
#
#   in_background NAME COMMAND...
#                            runs a command on its own, reading nothing, its
#                            output into NAME.log in the folder $logs, which
#                            the script sets
#   ended NAME [quiet]       waits for it and shows its log (quiet: only if it
#                            failed); returns its status, said if not 0
#   finish NAME [quiet]      the same, but ends the script if it failed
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

# The release's source tarball: the files of a revision as committed, in
# one folder named after its version, with the commit's time.
source_tarball() { # revision file
    local version
    version=$(project_version "$1")
    git -C "$jokemsg_tree" -c tar.umask=022 archive --format=tar \
        --prefix="jokemsg-$version/" "$1" | gzip -9n >"$2"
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

build_expected() { # folder [target...]
    # shellcheck disable=SC2086
    { cmake -S "$jokemsg_tree" -B "$1" -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON \
        ${JOKEMSG_CMAKE_FLAGS:-} >/dev/null &&
        cmake --build "$1" -j "$(nproc)" --target jokemsg_expected "${@:2}" >/dev/null; } ||
        fail "building jokemsg_expected in $1"
    echo "$(realpath "$1")/tests/jokemsg_expected"
}

native_test_packages=(cmake g++ libgtest-dev faketime tmux zsh fish bash-completion groff-base strace
    libseccomp-dev)
# The clock that reads through syscall() is preloaded, so only into a
# dynamic program, and only one the helpers' build made.
fault_injection_test() { # label program helpers
    local program helpers preload=
    program=$(realpath "$2")
    helpers=$(realpath "$3")
    [ "$program" != "$helpers/jokemsg" ] || preload=$helpers/tests/libclock_syscall.so
    JOKEMSG_PREDICT=$helpers/tests/jokemsg_predict JOKEMSG_NO_VDSO=$helpers/tests/jokemsg_no_vdso \
        JOKEMSG_CLOCK_SYSCALL=$preload bash "$jokemsg_tree/tests/fault_injection_test.sh" "$1" "$program"
}

page_packages=(cmake clang lld binaryen)
# A Node.js from elsewhere may bring its own npm, which Debian's would
# conflict with.
node_packages=(nodejs)
command -v npm >/dev/null || node_packages+=(npm)

# The static programs' names tell apart what uname -m cannot (armhf from
# armel, the MIPS pairs), so each maps to a Debian architecture, whose
# cross compiler builds it (cmake/linux-cross.cmake); x86_64 is built
# natively. The compilers are g++-TRIPLET, TRIPLET being the
# architecture's DEB_HOST_GNU_TYPE, named here rather than asked of
# dpkg-architecture, which may not be installed yet.
static_arches=(x86_64 i686 aarch64 armhf armel ppc64le s390x riscv64 mips64el mipsel)
declare -gA static_debian_arch=([x86_64]=amd64 [i686]=i386 [aarch64]=arm64 [armhf]=armhf
    [armel]=armel [ppc64le]=ppc64el [s390x]=s390x [riscv64]=riscv64
    [mips64el]=mips64el [mipsel]=mipsel)
static_packages=(g++ g++-i686-linux-gnu g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
    g++-arm-linux-gnueabi g++-powerpc64le-linux-gnu g++-s390x-linux-gnu
    g++-riscv64-linux-gnu g++-mips64el-linux-gnuabi64 g++-mipsel-linux-gnu)
# The static programs the release also packs as RPM packages, by RPM's
# names for their processors, which are the files' names too.
rpm_arches=(x86_64 aarch64)
# The architectures besides the machine's own whose Debian packages the
# release holds.
release_cross_arches=(arm64 armhf)
# scripts/test-release runs a second release as a user who cannot install
# anything, so it installs this list, and its own beside it, beforehand.
# The Arm packages' compilers are among the static programs'.
release_packages=(make dpkg-dev g++-mingw-w64-x86-64 zip gzip rpm
    "${page_packages[@]}" "${node_packages[@]}" "${static_packages[@]}")

oldest_linux() { # program
    local version
    version=$(readelf -n "$1" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\)$/\1/p')
    [ -n "$version" ] || fail "$1 has no NT_GNU_ABI_TAG note"
    echo "${version%.0}"
}

# The jobs of one script, by name; a job is waited for once.
declare -gA background_pids
in_background() { # name command...
    local name=$1
    shift
    "$@" >"${logs:?the script sets no folder for the logs}/$name.log" 2>&1 </dev/null &
    background_pids[$name]=$!
}

ended() { # name [quiet]
    local status=0
    wait "${background_pids[$1]}" || status=$?
    if [ "$status" != 0 ] || [ "${2:-}" != quiet ]; then cat "$logs/$1.log"; fi
    [ "$status" = 0 ] || printf 'FAIL: %s (status %s)\n' "$1" "$status" >&2
    return "$status"
}

finish() { # name [quiet]
    ended "$@" || exit 1
}
