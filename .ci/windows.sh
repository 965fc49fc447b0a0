#!/bin/bash
# CI for the Windows build: installs what is missing (the mingw-w64 cross
# compiler, wine, the GoogleTest sources), cross-builds jokemsg.exe and the
# test suite, and runs them under wine (tests/windows/run_tests.sh).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

packages=(cmake make g++ g++-mingw-w64-x86-64 wine wine64 googletest)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
        grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "== installing ${missing[*]}"
    sudo=
    [ "$(id -u)" = 0 ] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y "${missing[@]}"
fi

echo "== cross build"
cmake -S . -B build-windows \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DJOKEMSG_WERROR=ON
cmake --build build-windows -j "$(nproc)"

tests/windows/run_tests.sh build-windows
