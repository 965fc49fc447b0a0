# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its variables are for the scripts that source it

# The one library of the shell tests and the stage scripts; each sources it
# first:
#   source "$(dirname "$0")/lib/core.sh"            (a stage script)
#   source "$(dirname "$0")/../scripts/lib/core.sh" (a test)
# Every function it defines starts with t_, so that nothing a script
# defines can hide one of them or be hidden by one.
#
# The tally prints every check by name in TAP, as git's tests do: "ok 3 -
# name", or "not ok 3 - name" followed by what was expected and what came
# instead; t_summary ends with the plan, so prove runs any test.
#   t_check NAME EXPECTED ACTUAL   passes when the two are equal
#   t_check_status NAME EXPECTED STATUS
#                                  the same for a run under timeout, whose
#                                  124 says the run hangs
#   t_passed NAME, t_failed NAME   a check the test judged itself
#   t_skipped NAME REASON          a check that cannot run here, and why
#   t_selected NAME                whether JOKEMSG_CASES (an extended regular
#                                  expression; all when unset) picks the check
#   t_summary LABEL                ends the test: its plan and its counts
#   t_wait_until SECONDS COMMAND...
#                                  runs COMMAND every tenth of a second until
#                                  it succeeds; fails after SECONDS
#   t_readme_commands HEADING [TEXT [FILE]]
#                                  the commands under a heading of README.md
#   t_use_exact_clock, t_use_fake_clock, t_at, t_on_test_clock
#                                  the fake clocks, each described below
#   t_terminal_start WORK, t_type_line TEXT, t_terminal_keys KEY...,
#   t_screen, t_shown LINE, t_seen LINE, t_terminal_stop
#                                  a terminal to type at, described below
#
# The stages' own:
#   t_step TEXT...             a heading in the log
#   t_ok TEXT...               a check of the stage that held, as "ok - TEXT"
#   t_fail TEXT...             says what is wrong, as "not ok - TEXT", and ends
#                              the script, status 1
#   t_usage TEXT...            says how a script is called and ends it, status 2
#   t_project_version [REV]    the version project() sets in CMakeLists.txt, the
#                              one place that says it: of the tree this library
#                              is in, or as committed at the git revision REV
#   t_source_tarball REV FILE  the release's source tarball of a revision
#   t_lintian_check DEB        lintian --pedantic on a package, failing on any
#                              error, warning or pedantic tag
#   stage_cmake_flags          what every stage passes to every CMake build:
#                              JOKEMSG_CMAKE_FLAGS, split into words
#   t_build_expected FOLDER [TARGET...]
#                              builds jokemsg_expected (tests/expected_output.cpp),
#                              and the targets given (jokemsg_predict, say),
#                              natively in FOLDER and prints its path: what the
#                              core prints, for a stage's tests to compare with
#   native_test_packages       what the native suite's tests run with
#   t_fault_injection_test LABEL PROGRAM HELPERS
#                              tests/fault_injection_test.sh on a program, its
#                              tools taken from the build folder HELPERS
#   page_packages              the Debian packages the page's build needs
#   node_packages              Node.js and npm, npm only where there is none
#   architecture_rows          the Linux architectures, a row each (below)
#   native_arch                the machine's own, which builds natively
#   cross_arches               the others: the cross stages (scripts/test-cross)
#   arch_triplet[DEBIAN]       an architecture's GNU triplet
#   arch_qemu[DEBIAN]          the qemu-user that runs its programs
#   release_arch[NAME]         the Debian architecture of a release name
#   static_arches              the release names, in the table's order
#   static_packages            the compilers of the static programs
#   rpm_arches                 the static programs the release packs as RPMs
#   release_cross_arches       the other architectures the release packages for
#   windows_arches             the processors of the Windows programs (x86_64,
#                              i686), whose compilers are g++-mingw-w64-*
#   t_oldest_windows PROGRAM   the oldest Windows a program's header lets
#                              start it, as the README gives it (Windows Vista)
#   release_packages           every Debian package scripts/release installs
#   msi_packages               what scripts/build-msi needs
#   debian_arches              the architectures of the release's Debian
#                              packages: the machine's own and the others
#   t_release_files VERSION    the release's files (packaging/release-files.tsv),
#                              in SHA256SUMS's order, one a line of seven
#                              fields split by tabs: kind, processor (- for
#                              none), file name, the name as the READMEs write
#                              it (VERSION for the version), the row's pattern,
#                              whether README.md's table names it (yes/no),
#                              and what it is
#   t_release_name VERSION KIND [ARCH]
#                              the file name of a kind, of that processor
#   t_oldest_linux PROGRAM     the oldest Linux a static program's ELF note
#                              names, as the README gives it (3.2, not 3.2.0)
#   t_library_row PACKAGE      the name, license and license texts of the
#                              library a Debian package ships
#                              (packaging/notices/libraries.tsv)
#
# The one job runner, for tests and stages alike, is described at its end.
#
# It sets no shell options: each script keeps its own.

t_passes=0
t_failures=0
t_skips=0
t_checks=0

t_passed() {
    t_passes=$((t_passes + 1))
    t_checks=$((t_checks + 1))
    echo "ok $t_checks - $*"
}

t_failed() {
    t_failures=$((t_failures + 1))
    t_checks=$((t_checks + 1))
    echo "not ok $t_checks - $*"
}

t_skipped() { # name reason
    t_skips=$((t_skips + 1))
    t_checks=$((t_checks + 1))
    echo "ok $t_checks - $1 # skip $2"
}

t_check() {
    if [ "$2" == "$3" ]; then
        t_passed "$1"
    else
        t_failed "$1"
        printf '#   expected: %q\n#   actual:   %q\n' "$2" "$3"
    fi
}

# A status of 124 is timeout's, which ended a run that hangs.
t_check_status() { # name expected status
    if [ "$3" = 124 ] && [ "$2" != 124 ]; then
        t_failed "$1"
        echo "#   expected: status $2"
        echo "#   actual:   stopped by its time limit (status 124): the run hangs"
    else
        t_check "$@"
    fi
}

t_selected() { # name
    [[ -z ${JOKEMSG_CASES:-} || $1 =~ $JOKEMSG_CASES ]]
}

# Runs COMMAND every tenth of a second until it succeeds. SECONDS only
# stops a wait for a run that hangs, and says so.
t_wait_until() { # seconds command...
    local tries=$(($1 * 10)) seconds=$1
    shift
    until "$@"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            echo "# waited $seconds s for: $*; the run hangs"
            return 1
        fi
        sleep 0.1
    done
}

# The indented block of commands that follows the heading (the whole
# line, "### Install from source") in FILE, the project's README.md unless
# given, up to the next line that is neither indented nor empty; given
# TEXT, the block that follows the paragraph that names TEXT, within the
# heading's section.
t_readme_commands() { # heading [text [file]]
    heading=$1 text=${2:-} awk '
        BEGIN { heading = ENVIRON["heading"]; text = ENVIRON["text"] }
        $0 == heading { inside = 1; wanted = text == ""; next }
        !inside { next }
        /^#/ { exit }
        /^    / { if (wanted) { sub(/^    /, ""); print; found = 1 } next }
        found && $0 != "" { exit }
        !wanted && index($0, text) { wanted = 1 }' \
        "${3:-$jokemsg_tree/README.md}"
}

# The plan comes last, as TAP allows, since a test knows its count only
# when it has run its jobs; the counts follow as a comment.
t_summary() {
    echo "1..$t_checks"
    echo "# $1: $t_passes passed, $t_failures failed, $t_skips skipped"
    [ "$t_failures" -eq 0 ]
}

# Sets preload, the variable that loads a fake clock into the program,
# and exact_clock_library: for a run on a clock that runs at real speed
# from a start whose seed the test needs, a clock whose first reading is
# that start exactly, however long a loaded machine or a sanitizer keeps
# the program from reading it. libfaketime's clock runs from the moment it
# is loaded; the test clock (tests/test_clock.h), built for the program's
# processor, and Node's start at the first reading.
t_use_exact_clock() { # [program-word...]
    # The runner's program may be a command line that starts an emulator.
    # The host's loader, which starts qemu-user, would take LD_PRELOAD as
    # well and complain on standard error about a library built for another
    # processor; QEMU_SET_ENV sets it for the emulated program alone.
    preload=LD_PRELOAD
    local first_word=${1:-}
    case ${first_word##*/} in qemu-*) preload=QEMU_SET_ENV=LD_PRELOAD ;; esac
    # A program in a language with a runtime of its own may take its fake
    # clock another way: Node's, with JOKEMSG_PRELOAD_VARIABLE=NODE_OPTIONS
    # and JOKEMSG_FAKETIME_LIBRARY=--require=tests/node/fake_clock.cjs.
    preload=${JOKEMSG_PRELOAD_VARIABLE:-$preload}
    exact_clock_library=${JOKEMSG_FAKETIME_LIBRARY:-${JOKEMSG_TEST_CLOCK_LIBRARY:-}}
    if [ -z "$exact_clock_library" ]; then
        echo "the test clock is not built (JOKEMSG_TEST_CLOCK_LIBRARY)"
        exit 1
    fi
}

# Sets preload and faketime_library, for the tests that run the program
# on a fake clock. libfaketime is preloaded directly: the faketime wrapper
# would run the program as its child, so signals and statuses would be the
# wrapper's. A program built for another processor comes with a fake clock
# built for it (JOKEMSG_FAKETIME_LIBRARY, tests/fake_clock.cpp).
t_use_fake_clock() { # [program-word...]
    faketime_library=${JOKEMSG_FAKETIME_LIBRARY:-$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | sed -n 1p)}
    if [ -z "$faketime_library" ]; then
        echo "libfaketime is required (apt-get install faketime)"
        exit 1
    fi
    t_use_exact_clock "$@"
}

# The clock starts at TIME (faketime's syntax: "@YYYY-MM-DD hh:mm:ss.mmm",
# optionally followed by a rate such as "i11").
t_at() {
    local time=$1
    shift
    env "$preload=$faketime_library" FAKETIME="$time" "$@"
}

# A terminal for the tests that type at one: a bare bash in tmux, on a
# server of the test's own, in the folder WORK with the prompt "$ ".
#   t_terminal_start WORK      starts it
#   t_type_line TEXT           types a line and Enter
#   t_terminal_keys KEY...     presses keys, by tmux's names (C-c, C-s)
#   t_screen                   what the screen shows
#   t_shown LINE               whether a line of it is exactly LINE
#   t_seen LINE                LINE if shown, else the screen's lines joined
#                              by |: what a check compares, so that a
#                              failure shows the screen
#   t_terminal_stop            ends it
t_terminal_start() { # work
    t_terminal_socket=jokemsg-$(basename "$0" .sh)-$$
    tmux -L "$t_terminal_socket" -f /dev/null new-session -d -s test -x 100 -y 40 \
        "env -i PATH=$PATH TERM=screen HOME=$1 ASAN_OPTIONS=${ASAN_OPTIONS:-} bash --norc --noprofile"
    t_type_line "PS1='\$ '; cd $1; clear"
}

t_terminal_keys() { tmux -L "$t_terminal_socket" send-keys -t test "$@"; }
t_type_line() { t_terminal_keys "$1" Enter; }
t_screen() { tmux -L "$t_terminal_socket" capture-pane -p -t test; }
t_shown() { grep -q -x -F -- "$1" <<<"$(t_screen)"; }
t_seen() { if t_shown "$1"; then echo "$1"; else t_screen | grep -v '^$' | paste -sd '|'; fi; }

t_terminal_stop() {
    [ -n "${t_terminal_socket:-}" ] || return 0
    tmux -L "$t_terminal_socket" kill-server 2>/dev/null
    # The shell inside may still be writing its last file.
    sleep 0.2
}


# The clock starts at TIME ("YYYY-MM-DD hh:mm:ss.mmm") on the test clock
# (tests/test_clock.h), or the one that use_exact_clock found for the
# program (Node's), run as SCRIPT says, and logs into LOG.
t_on_test_clock() { # time script log command...
    local time=$1 script=$2 log=$3
    shift 3
    env "$preload=${exact_clock_library:?t_use_exact_clock was not called}" \
        FAKETIME="@$time" JOKEMSG_CLOCK="$script" JOKEMSG_CLOCK_LOG="$log" "$@"
}

t_step() { printf '\n== %s\n' "$*"; }

# A stage's own checks print as the tests' do, "ok - what held" and
# "not ok - what did not"; a stage stops at the first that fails.
t_ok() { printf 'ok - %s\n' "$*"; }

t_fail() {
    printf 'not ok - %s\n' "$*" >&2
    exit 1
}

t_usage() {
    printf 'usage: %s\n' "$*" >&2
    exit 2
}

jokemsg_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# A release is made of HEAD as committed, whatever the work tree holds, so
# it reads the version at a revision; a tree that is no checkout (the
# unpacked source tarball) has only its files.
# shellcheck disable=SC2120 # most callers want this tree's
t_project_version() { # [revision]
    local text version
    if [ $# -gt 0 ]; then
        text=$(git -C "$jokemsg_tree" show "$1:CMakeLists.txt") ||
            t_fail "no CMakeLists.txt at $1"
    else
        text=$(<"$jokemsg_tree/CMakeLists.txt")
    fi
    version=$(sed -n 's/^project(jokemsg VERSION \([^ )]*\).*/\1/p' <<<"$text")
    [ -n "$version" ] || t_fail "no project(jokemsg VERSION ...) in CMakeLists.txt${1:+ at $1}"
    echo "$version"
}

# The release's source tarball: the files of a revision as committed, in
# one folder named after its version, with the commit's time.
t_source_tarball() { # revision file
    local version
    version=$(t_project_version "$1")
    git -C "$jokemsg_tree" -c tar.umask=022 archive --format=tar \
        --prefix="jokemsg-$version/" "$1" | gzip -9n >"$2"
}

t_lintian_check() { # deb
    local report status=0
    report=$(lintian --pedantic --display-info --show-overrides \
        --fail-on error,warning,pedantic "$1" 2>&1) || status=$?
    # Run as root, lintian says so every time; it is nothing to act on.
    report=$(grep -v '^running with root privileges' <<<"$report") || true
    [ -z "$report" ] || echo "$report"
    [ "$status" = 0 ] || t_fail "lintian $(basename "$1")"
    t_ok "lintian --pedantic: no error, warning or pedantic tag in $(basename "$1")"
}

# Warnings are errors in CI (.ci/run sets JOKEMSG_CMAKE_FLAGS to
# -DJOKEMSG_WERROR=ON), and only there: a newer compiler's new warning
# must not stop a user's build. The OFF comes first so that a build folder
# CI configured once does not keep them as errors in a later run.
read -ra stage_cmake_flags <<<"-DJOKEMSG_WERROR=OFF ${JOKEMSG_CMAKE_FLAGS:-}"

t_build_expected() { # folder [target...]
    { cmake -S "$jokemsg_tree" -B "$1" -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON \
        "${stage_cmake_flags[@]}" >/dev/null &&
        cmake --build "$1" -j "$(nproc)" --target jokemsg_expected "${@:2}" >/dev/null; } ||
        t_fail "building jokemsg_expected in $1"
    echo "$(realpath "$1")/tests/jokemsg_expected"
}

native_test_packages=(cmake g++ libgtest-dev faketime tmux zsh fish bash-completion groff-base strace
    libseccomp-dev)
# The clock that reads through syscall() is preloaded, so only into a
# dynamic program, and only one the helpers' build made.
t_fault_injection_test() { # label program helpers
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
t_read_architectures() {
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
t_read_architectures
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
release_packages=(make dpkg-dev "${windows_packages[@]}" zip gzip rpm jq gnupg "${msi_packages[@]}"
    "${page_packages[@]}" "${node_packages[@]}" "${static_packages[@]}")

# The version is known to the caller: the release's is that of the commit
# it releases, which may not be this tree's.
t_release_files() { # version
    local kind pattern processors install what arch named
    while IFS=$'\t' read -r kind pattern processors install what; do
        [[ -z $kind || $kind == '#'* ]] && continue
        [ -n "$what" ] || t_fail "packaging/release-files.tsv: the row $kind has not five fields"
        if [ "$processors" = - ]; then
            set -- "$1" -
        else
            [[ $processors =~ ^[a-z_]+_arches$ ]] ||
                t_fail "packaging/release-files.tsv: $kind's processors are $processors, no list"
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

t_release_name() { # version kind [arch]
    local list
    list=$(t_release_files "$1" | kind=$2 arch=${3:--} awk -F '\t' \
        '$1 == ENVIRON["kind"] && $2 == ENVIRON["arch"] { print $3 }')
    [ -n "$list" ] || t_fail "packaging/release-files.tsv has no $2${3:+ for $3}"
    echo "$list"
}

t_oldest_linux() { # program
    local version
    version=$(readelf -n "$1" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\)$/\1/p')
    [ -n "$version" ] || t_fail "$1 has no NT_GNU_ABI_TAG note"
    echo "${version%.0}"
}

# Windows refuses a program whose header's subsystem version is newer than
# itself. XP is named with its last service pack, the one an XP still in
# use has.
# The wine that runs a program of the processor. /usr/bin/wine starts a
# 32-bit program itself; a 64-bit one it hands to wine's start.exe, a
# 32-bit program that starts it in a process of its own through the shell,
# and that now and then fails there: "ShellExecuteEx failed: Internal
# error.", status 1, seen once in some thirty windows stages, on one of the
# two such starts each made while its other jobs started. wine64 runs a
# 64-bit program in one process, whose status is the program's own. Without wine32, wine64 ends a 32-bit program at once,
# status 0 and nothing printed, so whatever runs one judges what it printed.
t_wine_loader() { # arch
    if [ "$1" = x86_64 ]; then echo /usr/lib/wine/wine64; else echo wine; fi
}

t_oldest_windows() { # program
    local version
    version=$(objdump -p "$1" | awk '
        $1 == "MajorSubsystemVersion" { major = $2 }
        $1 == "MinorSubsystemVersion" { minor = $2 }
        END { print major "." minor }')
    case $version in
    5.1) echo "Windows XP SP3" ;;
    6.0) echo "Windows Vista" ;;
    *) t_fail "$1 has the subsystem version $version, of no Windows this knows" ;;
    esac
}

# One job runner, for the tests and the stage scripts alike. A job runs in
# a subshell, whose tally is lost: its checks print unnumbered ("ok -
# name"), and showing its output numbers them into the tally here.
#   t_job NAME COMMAND...    runs COMMAND in the background, reading nothing,
#                            its output kept in the folder t_job_logs (made
#                            when the script sets none); with t_job_limit
#                            set, no more than that many run at once, and
#                            with t_job_early set (shown or quiet), a job
#                            that ends while another waits for its place is
#                            shown then, that way, rather than at the end
#   t_job_done NAME [how]    waits for it, shows its output and returns its
#                            status. how is checks (the output alone, its
#                            checks the verdict: the status is 0 unless the
#                            job ended early, as a test wants), quiet (under
#                            its name and time, only if it failed) or, by
#                            default, always under its name and time, with
#                            whether it passed
#   t_job_next [how]         the same for whichever job ends next
#   t_jobs_done [how]        the same for every job left (checks: in the
#                            order they started; else as each ends); fails
#                            if any job of the script failed
#   t_job_must NAME [how]    as t_job_done, but ends the script if it failed
#   t_job_status[NAME], t_job_took[NAME]
#                            how a job that was shown ended, and its seconds
# A job that exits before its command returns (an exit, a ${VARIABLE:?}
# unset, a signal) is a failed check, as its own checks are lost.
# Sourced again (the release sources its commit's copy), it keeps its jobs.
declare -p t_job_pids >/dev/null 2>&1 ||
    declare -gA t_job_pids=() t_job_status=() t_job_took=() t_job_file=()
declare -p t_job_order >/dev/null 2>&1 || t_job_order=()
t_job_limit=${t_job_limit:-0}
t_job_early=${t_job_early:-}

# A job leaves its status, whether its command returned and its seconds in
# NAME.end as it exits, so the throttle may reap it with wait -n and the
# job still be shown later, in the order the jobs started.
t_jobs_running() {
    local name count=0
    for name in "${!t_job_pids[@]}"; do
        [ -e "${t_job_file[$name]}.end" ] || count=$((count + 1))
    done
    echo "$count"
}

t_job() { # name command...
    local name=$1 end
    if [ -z "${t_job_logs:-}" ]; then
        t_job_logs=$(mktemp -d "${TMPDIR:-/tmp}/jokemsg-jobs.XXXXXX")
        t_job_own_logs=$t_job_logs
    fi
    while [ "$t_job_limit" -gt 0 ] && [ "$(t_jobs_running)" -ge "$t_job_limit" ]; do
        if [ -n "$t_job_early" ]; then
            t_job_next "${t_job_early#shown}" || true
        else
            wait -n "${t_job_pids[@]}" 2>/dev/null || true
        fi
    done
    # Named by number: a job's name may hold any character.
    t_job_count=$((${t_job_count:-0} + 1))
    t_job_file[$name]=$t_job_logs/$t_job_count
    end=${t_job_file[$name]}.end
    rm -f "$end"
    unset -v 't_job_status[$name]'
    (
        # The values go into the trap as text: the job's own locals could
        # hide the names by then.
        # shellcheck disable=SC2064 # expanded now, on purpose
        trap "echo \$? \${t_job_returned:-no} \$((SECONDS - $SECONDS)) >$(printf %q "$end.new") &&
            mv $(printf %q "$end.new") $(printf %q "$end")" EXIT
        t_job_pids=() t_job_status=() t_job_took=() t_job_file=() t_job_order=()
        t_job_logs='' t_job_own_logs=''
        t_passed() { echo "ok - $*"; }
        t_failed() { echo "not ok - $*"; }
        t_skipped() { echo "ok - $1 # skip $2"; }
        "${@:2}"
        t_job_exit=$?
        t_job_returned=yes
        exit "$t_job_exit"
    ) >"${t_job_file[$name]}.log" 2>&1 </dev/null &
    t_job_pids[$name]=$!
    t_job_order+=("$name")
}

t_job_done() { # name [checks|quiet]
    local name=$1 how=${2:-} status=0 returned=no took='?' line
    [ -n "${t_job_pids[$name]:-}" ] || return "${t_job_status[$name]:-1}"
    wait "${t_job_pids[$name]}" 2>/dev/null || true
    unset -v 't_job_pids[$name]'
    read -r status returned took <"${t_job_file[$name]}.end" 2>/dev/null ||
        status="unknown: it left none"
    if [ "$returned" != yes ]; then
        [ "$status" != 0 ] || status="0 before its end"
    elif [ "$how" = checks ]; then
        status=0
    fi
    t_job_status[$name]=$status t_job_took[$name]=$took
    if [ "$how" != quiet ] || [ "$status" != 0 ]; then
        [ "$how" = checks ] || printf '\n=== %s (%s s)\n' "$name" "$took"
        while IFS= read -r line || [ -n "$line" ]; do
            case $line in
            "ok - "*" # skip "*)
                line=${line#ok - }
                t_skipped "${line% # skip *}" "${line##* # skip }"
                ;;
            "ok - "*) t_passed "${line#ok - }" ;;
            "not ok - "*) t_failed "${line#not ok - }" ;;
            *) printf '%s\n' "$line" ;;
            esac
        done <"${t_job_file[$name]}.log"
        [ "$returned" = yes ] || t_failed "$name: the job ended early, status $status"
        if [ "$how" = checks ]; then
            :
        elif [ "$status" = 0 ]; then
            echo "=== $name: passed"
        else
            echo "=== $name: FAILED (status $status)"
        fi
    fi
    rm -f "${t_job_file[$name]}.log" "${t_job_file[$name]}.end"
    # A folder of its own goes with the last job.
    if [ ${#t_job_pids[@]} = 0 ] && [ "${t_job_own_logs:-}" = "$t_job_logs" ]; then
        rmdir "$t_job_logs" 2>/dev/null || true
        t_job_logs='' t_job_own_logs=''
    fi
    [ "$status" = 0 ]
}

t_job_next() { # [checks|quiet]
    local pid name
    # The throttle may have reaped it already.
    for name in "${!t_job_pids[@]}"; do
        if [ -e "${t_job_file[$name]}.end" ]; then
            t_job_done "$name" "$@"
            return
        fi
    done
    # Without one that ended (a job reaped elsewhere), the next in line.
    pid=
    wait -n -p pid "${t_job_pids[@]}" 2>/dev/null || true
    for name in "${t_job_order[@]}"; do
        [ -n "${t_job_pids[$name]:-}" ] || continue
        [ -n "${pid:-}" ] && [ "${t_job_pids[$name]}" != "$pid" ] || break
    done
    t_job_done "$name" "$@"
}

# A test's jobs are shown in the order they started, so that its checks
# keep their numbers from run to run; a stage script's as each ends.
# shellcheck disable=SC2120 # how is for the scripts that want it
t_jobs_done() { # [checks|quiet]
    local name failed=0
    if [ "${1:-}" != checks ]; then
        while [ ${#t_job_pids[@]} -gt 0 ]; do t_job_next "$@" || true; done
    fi
    for name in "${t_job_order[@]}"; do
        [ -z "${t_job_pids[$name]:-}" ] || t_job_done "$name" "$@" || true
        [ "${t_job_status[$name]:-0}" = 0 ] || failed=1
    done
    t_job_order=()
    [ "$failed" = 0 ]
}

t_job_must() { # name [checks|quiet]
    t_job_done "$@" || exit 1
}

# What packaging/notices/libraries.tsv says of the library a Debian
# package ships: its name, its license (SPDX) and the common-licenses
# texts its notices carry, split by tabs; fails for a package no row names.
t_library_row() { # package
    local pattern name license texts
    while IFS=$'\t' read -r pattern name license texts; do
        [[ -z $pattern || $pattern == '#'* ]] && continue
        # shellcheck disable=SC2053 # the row's pattern, matched as one
        if [[ $1 == $pattern ]]; then
            printf '%s\t%s\t%s\n' "$name" "$license" "$texts"
            return
        fi
    done <"$jokemsg_tree/packaging/notices/libraries.tsv"
    t_fail "packaging/notices/libraries.tsv names no library for the package $1"
}
