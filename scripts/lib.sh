# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its variables are for the scripts that source it

# What the stage scripts, and the shell tests that need it, share; each
# sources it first:
#   source "$(dirname "$0")/lib.sh"
#
#   step TEXT...             a heading in the log
#   ok TEXT...               a check of the stage that held, as "ok - TEXT"
#   fail TEXT...             says what is wrong, as "not ok - TEXT", and ends
#                            the script, status 1
#   usage TEXT...            says how a script is called and ends it, status 2
#   project_version [REV]    the version project() sets in CMakeLists.txt, the
#                            one place that says it: of the tree this library
#                            is in, or as committed at the git revision REV
#   source_tarball REV FILE  the release's source tarball of a revision
#   lintian_check DEB        lintian --pedantic on a package, failing on any
#                            error, warning or pedantic tag
#   stage_cmake_flags        what every stage passes to every CMake build:
#                            JOKEMSG_CMAKE_FLAGS, split into words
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
#   architecture_rows        the Linux architectures, a row each (below)
#   native_arch              the machine's own, which builds natively
#   cross_arches             the others: the cross stages (scripts/test-cross)
#   arch_triplet[DEBIAN]     an architecture's GNU triplet
#   arch_qemu[DEBIAN]        the qemu-user that runs its programs
#   release_arch[NAME]       the Debian architecture of a release name
#   static_arches            the release names, in the table's order
#   static_packages          the compilers of the static programs
#   rpm_arches               the static programs the release packs as RPMs
#   release_cross_arches     the other architectures the release packages for
#   windows_arches           the processors of the Windows programs (x86_64,
#                            i686), whose compilers are g++-mingw-w64-*
#   oldest_windows PROGRAM   the oldest Windows a program's header lets
#                            start it, as the README gives it (Windows Vista)
#   msi_packages             what scripts/build-msi needs
#   release_packages         every Debian package scripts/release installs
#   debian_arches            the architectures of the release's Debian
#                            packages: the machine's own and the others
#   release_files VERSION    the release's files (packaging/release-files.tsv),
#                            in SHA256SUMS's order, one a line of seven
#                            fields split by tabs: kind, processor (- for
#                            none), file name, the name as the READMEs write
#                            it (VERSION for the version), the row's pattern,
#                            whether README.md's table names it (yes/no),
#                            and what it is
#   release_name VERSION KIND [ARCH]
#                            the file name of a kind, of that processor
#   oldest_linux PROGRAM     the oldest Linux a static program's ELF note
#                            names, as the README gives it (3.2, not 3.2.0)
#
#   in_background NAME COMMAND...
#                            runs a command on its own, reading nothing, its
#                            output into NAME.log in the folder $logs, which
#                            the script sets; with background_limit set, no
#                            more than that many at a time, waiting for one
#                            to end (and showing it, as ended does) first
#   ended NAME [quiet]       waits for it and shows its log under its name
#                            and time, then whether it passed (quiet: only
#                            if it failed); returns its status
#   ended_next [quiet]       the same for whichever job ends next
#   all_ended [quiet]        the same for every job left, each as it ends;
#                            fails if any job of the script failed
#   finish NAME [quiet]      as ended, but ends the script if it failed
#   background_status[NAME]  and background_took[NAME]: how a job that was
#                            waited for ended, and its seconds
#
# It sets no shell options: each script keeps its own.

step() { printf '\n== %s\n' "$*"; }

# A stage's own checks print as the tests' do, "ok - what held" and
# "not ok - what did not"; a stage stops at the first that fails.
ok() { printf 'ok - %s\n' "$*"; }

fail() {
    printf 'not ok - %s\n' "$*" >&2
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
    ok "lintian --pedantic: no error, warning or pedantic tag in $(basename "$1")"
}

# Warnings are errors in CI (.ci/run sets JOKEMSG_CMAKE_FLAGS to
# -DJOKEMSG_WERROR=ON), and only there: a newer compiler's new warning
# must not stop a user's build. The OFF comes first so that a build folder
# CI configured once does not keep them as errors in a later run.
read -ra stage_cmake_flags <<<"-DJOKEMSG_WERROR=OFF ${JOKEMSG_CMAKE_FLAGS:-}"

build_expected() { # folder [target...]
    { cmake -S "$jokemsg_tree" -B "$1" -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON \
        "${stage_cmake_flags[@]}" >/dev/null &&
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

# The Linux architectures, one a row: the Debian name; the GNU triplet,
# whose cross compiler is g++-TRIPLET; the qemu-user that runs the
# programs on another processor; and the release's name, in the static
# program's file jokemsg-VERSION-linux-NAME.tar.gz, which tells apart what
# uname -m cannot (armhf from armel, the MIPS pairs). The release lists
# its files in this order. cmake/linux-cross.cmake reads the rows too, so
# each stays one line of four words from its first column.
architecture_rows='
amd64    x86_64-linux-gnu         qemu-x86_64    x86_64
i386     i686-linux-gnu           qemu-i386      i686
arm64    aarch64-linux-gnu        qemu-aarch64   aarch64
armhf    arm-linux-gnueabihf      qemu-arm       armhf
armel    arm-linux-gnueabi        qemu-arm       armel
ppc64el  powerpc64le-linux-gnu    qemu-ppc64le   ppc64le
s390x    s390x-linux-gnu          qemu-s390x     s390x
riscv64  riscv64-linux-gnu        qemu-riscv64   riscv64
mips64el mips64el-linux-gnuabi64  qemu-mips64el  mips64el
mipsel   mipsel-linux-gnu         qemu-mipsel    mipsel
'
# The suite runs on an x86-64 Debian machine; every other row is a cross
# build, tested under its qemu-user.
native_arch=amd64
declare -gA arch_triplet arch_qemu release_arch
read_architectures() {
    local debian triplet qemu release
    cross_arches=() static_arches=() static_packages=()
    arch_triplet=() arch_qemu=() release_arch=()
    while read -r debian triplet qemu release; do
        [ -n "$debian" ] || continue
        arch_triplet[$debian]=$triplet
        arch_qemu[$debian]=$qemu
        release_arch[$release]=$debian
        static_arches+=("$release")
        if [ "$debian" = "$native_arch" ]; then
            static_packages+=(g++)
        else
            cross_arches+=("$debian")
            static_packages+=("g++-$triplet")
        fi
    done <<<"$architecture_rows"
}
read_architectures
# The static programs the release also packs as RPM packages, by their
# release names, which are RPM's names for their processors too.
rpm_arches=(x86_64 aarch64)
# The architectures besides the machine's own whose Debian packages the
# release holds.
release_cross_arches=(arm64 armhf)
debian_arches=("$native_arch" "${release_cross_arches[@]}")
windows_arches=(x86_64 i686)
# Their compilers: Debian writes x86_64 as x86-64 in package names.
windows_packages=("${windows_arches[@]//_/-}")
windows_packages=("${windows_packages[@]/#/g++-mingw-w64-}")
# The Windows installers are made with wixl, and finished with msibuild
# on a frozen clock; their codes are uuidgen's.
msi_packages=(wixl msitools faketime uuid-runtime)
# scripts/test-release runs a second release as a user who cannot install
# anything, so it installs this list, and its own beside it, beforehand.
# The Arm packages' compilers are among the static programs'.
release_packages=(make dpkg-dev "${windows_packages[@]}" zip gzip rpm "${msi_packages[@]}"
    "${page_packages[@]}" "${node_packages[@]}" "${static_packages[@]}")

# The version is known to the caller: the release's is that of the commit
# it releases, which may not be this tree's.
release_files() { # version
    local kind pattern processors install what arch named
    while IFS=$'\t' read -r kind pattern processors install what; do
        [[ -z $kind || $kind == '#'* ]] && continue
        [ -n "$what" ] || fail "packaging/release-files.tsv: the row $kind has not five fields"
        if [ "$processors" = - ]; then
            set -- "$1" -
        else
            [[ $processors =~ ^[a-z_]+_arches$ ]] ||
                fail "packaging/release-files.tsv: $kind's processors are $processors, no list"
            local -n arches=$processors
            set -- "$1" "${arches[@]}"
            unset -n arches
        fi
        for arch in "${@:2}"; do
            named=$pattern
            [ "$arch" = - ] || named=${pattern//ARCH/$arch}
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$arch" "${named//VERSION/$1}" \
                "$named" "$pattern" "$install" "${what//ARCH/$arch}"
        done
    done <"$jokemsg_tree/packaging/release-files.tsv"
}

release_name() { # version kind [arch]
    local list
    list=$(release_files "$1" | awk -F '\t' -v kind="$2" -v arch="${3:--}" \
        '$1 == kind && $2 == arch { print $3 }')
    [ -n "$list" ] || fail "packaging/release-files.tsv has no $2${3:+ for $3}"
    echo "$list"
}

oldest_linux() { # program
    local version
    version=$(readelf -n "$1" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\)$/\1/p')
    [ -n "$version" ] || fail "$1 has no NT_GNU_ABI_TAG note"
    echo "${version%.0}"
}

# Windows refuses a program whose header's subsystem version is newer than
# itself. XP is named with its last service pack, the one an XP still in
# use has.
oldest_windows() { # program
    local version
    version=$(objdump -p "$1" | awk '
        $1 == "MajorSubsystemVersion" { major = $2 }
        $1 == "MinorSubsystemVersion" { minor = $2 }
        END { print major "." minor }')
    case $version in
    5.1) echo "Windows XP SP3" ;;
    6.0) echo "Windows Vista" ;;
    *) fail "$1 has the subsystem version $version, of no Windows this knows" ;;
    esac
}

# The jobs of one script, by name; a job is waited for once. Each one
# notes its time as it exits, in its own trap, so that a job waited for
# late still tells how long it ran; its status comes from wait. The values go into the
# trap as text: a job's own locals could hide the names by then.
# Sourced again (the release sources its commit's copy), it keeps them.
declare -p background_pids >/dev/null 2>&1 ||
    declare -gA background_pids=() background_status=() background_took=()
# A job's own jobs are its children, not those of the script.
forget_jobs() { background_pids=() background_status=() background_took=(); }

in_background() { # name command...
    local name=$1 end
    shift
    end=${logs:?the script sets no folder for the logs}/$name.end
    while [ "${background_limit:-0}" -gt 0 ] &&
        [ ${#background_pids[@]} -ge "$background_limit" ]; do
        ended_next || true
    done
    rm -f "$end"
    unset "background_status[$name]"
    (
        # shellcheck disable=SC2064 # expanded now, on purpose
        trap "echo \$((SECONDS - $SECONDS)) >$(printf %q "$end")" EXIT
        forget_jobs
        "$@"
    ) >"$logs/$name.log" 2>&1 </dev/null &
    background_pids[$name]=$!
}

ended() { # name [quiet]
    local status took
    if [ -z "${background_status[$1]:-}" ]; then
        status=0
        wait "${background_pids[$1]}" || status=$?
        background_status[$1]=$status
    fi
    unset "background_pids[$1]"
    status=${background_status[$1]}
    took='?'
    [ ! -f "$logs/$1.end" ] || read -r took <"$logs/$1.end"
    background_took[$1]=$took
    if [ "$status" != 0 ] || [ "${2:-}" != quiet ]; then
        printf '\n=== %s (%s s)\n' "$1" "$took"
        cat "$logs/$1.log"
        if [ "$status" = 0 ]; then
            echo "=== $1: passed"
        else
            echo "=== $1: FAILED (status $status)"
        fi
    fi
    return "$status"
}

ended_next() { # [quiet]
    local pid name status=0
    wait -n -p pid "${background_pids[@]}" || status=$?
    for name in "${!background_pids[@]}"; do
        [ "${background_pids[$name]}" != "$pid" ] || break
    done
    background_status[$name]=$status
    ended "$name" "$@"
}

# shellcheck disable=SC2120 # quiet is for the scripts that want it
all_ended() { # [quiet]
    local name
    while [ ${#background_pids[@]} -gt 0 ]; do ended_next "$@" || true; done
    for name in "${!background_status[@]}"; do
        [ "${background_status[$name]}" = 0 ] || return 1
    done
}

finish() { # name [quiet]
    ended "$@" || exit 1
}
