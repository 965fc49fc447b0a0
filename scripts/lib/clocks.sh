# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # its variables are for the scripts that source it

# The fake clocks, for the tests that run the program on one; sourced
# after core.sh.
#   t_use_exact_clock, t_use_fake_clock, t_faketime_installed, t_at,
#   t_on_test_clock                each described below

# Sets t_preload, the variable that loads a fake clock into the program,
# and t_exact_clock_library: for a run on a clock that runs at real speed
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
    t_preload=LD_PRELOAD
    local first_word=${1:-}
    case ${first_word##*/} in qemu-*) t_preload=QEMU_SET_ENV=LD_PRELOAD ;; esac
    # A program in a language with a runtime of its own may take its fake
    # clock another way: Node's, with JOKEMSG_PRELOAD_VARIABLE=NODE_OPTIONS
    # and JOKEMSG_FAKETIME_LIBRARY=--require=tests/node/fake_clock.cjs.
    t_preload=${JOKEMSG_PRELOAD_VARIABLE:-$t_preload}
    t_exact_clock_library=${JOKEMSG_FAKETIME_LIBRARY:-${JOKEMSG_TEST_CLOCK_LIBRARY:-}}
    if [ -z "$t_exact_clock_library" ]; then
        echo "the test clock is not built (JOKEMSG_TEST_CLOCK_LIBRARY)"
        exit 1
    fi
}

# Sets t_preload and t_faketime_library, for the tests that run the program
# on a fake clock. libfaketime is preloaded directly: the faketime wrapper
# would run the program as its child, so signals and statuses would be the
# wrapper's. A program built for another processor comes with a fake clock
# built for it (JOKEMSG_FAKETIME_LIBRARY, tests/fake_clock.cpp).
t_use_fake_clock() { # [program-word...]
    t_faketime_library=${JOKEMSG_FAKETIME_LIBRARY:-$(t_faketime_installed)}
    if [ -z "$t_faketime_library" ]; then
        echo "libfaketime is required (apt-get install faketime)"
        exit 1
    fi
    t_use_exact_clock "$@"
}

# The installed libfaketime: Debian's package says where; elsewhere (Arch,
# Fedora, a build of one's own) it lies in a faketime folder of the
# libraries, which has no dpkg to ask.
t_faketime_installed() {
    local listed found
    listed=$(dpkg -L libfaketime 2>/dev/null || true)
    found=$(grep '/libfaketime\.so\.1$' <<<"$listed" || true)
    if [ -z "$found" ]; then
        found=$(compgen -G '/usr/lib/faketime/libfaketime.so.1' ||
            compgen -G '/usr/lib64/faketime/libfaketime.so.1' ||
            compgen -G '/usr/local/lib/faketime/libfaketime.so.1' ||
            compgen -G '/usr/lib/*/faketime/libfaketime.so.1' || true)
    fi
    sed -n 1p <<<"$found"
}

# The clock starts at TIME (faketime's syntax: "@YYYY-MM-DD hh:mm:ss.mmm",
# optionally followed by a rate such as "i11").
t_at() {
    local time=$1
    shift
    env "$t_preload=$t_faketime_library" FAKETIME="$time" "$@"
}

# The clock starts at TIME ("YYYY-MM-DD hh:mm:ss.mmm") on the test clock
# (tests/test_clock.h), or the one that t_use_exact_clock found for the
# program (Node's), run as SCRIPT says, and logs into LOG.
t_on_test_clock() { # time script log command...
    local time=$1 script=$2 log=$3
    shift 3
    env "$t_preload=${t_exact_clock_library:?t_use_exact_clock was not called}" \
        FAKETIME="@$time" JOKEMSG_CLOCK="$script" JOKEMSG_CLOCK_LOG="$log" "$@"
}
