# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034,SC2154 # its variables are for the scripts that source it; t_tree is core.sh's

# What the stages' CMake builds share; sourced after core.sh.
#   t_cmake_flags              what every stage passes to every CMake build:
#                              JOKEMSG_CMAKE_FLAGS, split into words
#   t_build_expected FOLDER [TARGET...]
#                              builds jokemsg_expected (tests/expected_output.cpp),
#                              and the targets given (jokemsg_predict, say),
#                              natively in FOLDER and prints its path: what the
#                              core prints, for a stage's tests to compare with
#   t_fault_injection_test LABEL PROGRAM HELPERS
#                              tests/fault_injection_test.sh on a program, its
#                              tools taken from the build folder HELPERS

# Warnings are errors in CI (.ci/run sets JOKEMSG_CMAKE_FLAGS to
# -DJOKEMSG_WERROR=ON), and only there: a newer compiler's new warning
# must not stop a user's build. The OFF comes first so that a build folder
# CI configured once does not keep them as errors in a later run.
read -ra t_cmake_flags <<<"-DJOKEMSG_WERROR=OFF ${JOKEMSG_CMAKE_FLAGS:-}"

t_build_expected() { # folder [target...]
    { cmake -S "$t_tree" -B "$1" -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON \
        "${t_cmake_flags[@]}" >/dev/null &&
        cmake --build "$1" -j "$(nproc)" --target jokemsg_expected "${@:2}" >/dev/null; } ||
        t_die "building jokemsg_expected in $1"
    echo "$(realpath "$1")/tests/jokemsg_expected"
}

# The clock that reads through syscall() is preloaded, so only into a
# dynamic program, and only one the helpers' build made.
t_fault_injection_test() { # label program helpers
    local program helpers preload=
    program=$(realpath "$2")
    helpers=$(realpath "$3")
    [ "$program" != "$helpers/jokemsg" ] || preload=$helpers/tests/libclock_syscall.so
    JOKEMSG_PREDICT=$helpers/tests/jokemsg_predict JOKEMSG_NO_VDSO=$helpers/tests/jokemsg_no_vdso \
        JOKEMSG_CLOCK_SYSCALL=$preload bash "$t_tree/tests/fault_injection_test.sh" "$1" "$program"
}
