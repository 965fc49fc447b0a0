#!/usr/bin/env bash
# Builds JOKEMSG.COM and runs its tests: the DOS start-up helpers on the
# host, then the program itself in DOSBox. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v dosbox >/dev/null || missing+=(dosbox)
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v timeout >/dev/null || missing+=(coreutils)
[[ -f /usr/include/gtest/gtest.h ]] || missing+=(libgtest-dev)
if ((${#missing[@]})); then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

cmake -S dos -B build-dos -DJOKEMSG_WERROR=ON
cmake --build build-dos -j "$(nproc)"
ls -l build-dos/JOKEMSG.COM
ctest --test-dir build-dos --output-on-failure
