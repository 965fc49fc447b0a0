#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# What only the real clock shows of the Windows platform under wine, which
# the Windows stage does not judge: how late a pause of one second ends
# past the second it waits for (the last reading's milliseconds), and how
# far the clock's reading stands from the middle of the host's readings
# before and after it.
#   bench/windows_real_clock.sh [RUNS [BUILD-DIR]]
# Runs each RUNS times (default 11), one at a time; prints the median and
# the largest of each, in milliseconds. BUILD-DIR is a Windows build with
# its tests, build-windows-x86_64 unless given, as scripts/test windows
# leaves it. Uses a wine prefix of its own.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
runs=${1:-11}
build=${2:-build-windows-x86_64}
probe=$build/tests/windows/platform_probe.exe
[ -f "$probe" ] || {
    echo "no $probe: run scripts/test windows first" >&2
    exit 1
}
loader=wine
[ "$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' \
    "$build"/CMakeFiles/*/CMakeSystem.cmake)" = x86_64 ] && loader=/usr/lib/wine/wine64
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
wineboot -i >/dev/null 2>&1
wineserver -p

# The median and the largest of the numbers on standard input.
spread() {
    sort -n | awk '{ v[NR] = $1 } END {
        printf "median %.1f ms, largest %.1f ms\n", v[int((NR + 1) / 2)], v[NR] }'
}

for ((i = 0; i < runs; i++)); do
    # readings R sleeps S target T previous P last L
    "$loader" "$probe" pause 1 | tr -d '\r' |
        awk '{ split($10, last, "."); print last[2] + 1000 * (last[1] - $6) }'
done >"$work/late"
echo "pause of 1 s, ended past its second: $(spread <"$work/late")"

for ((i = 0; i < runs; i++)); do
    before=$(date +%s.%N)
    reading=$("$loader" "$probe" clock | tr -d '\r')
    after=$(date +%s.%N)
    awk -v b="$before" -v a="$after" -v r="$reading" \
        'BEGIN { d = (r - (a + b) / 2) * 1000; print d < 0 ? -d : d }'
done >"$work/offset"
echo "the clock's reading from the middle of the host's: $(spread <"$work/offset")"
