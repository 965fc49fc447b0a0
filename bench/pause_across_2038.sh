#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# How long the pause across 2038 takes on the real clock, on two
# processors that are kept busy: what the tests no longer measure, as they
# judge the pause by the test clock's log, and only real time can show.
#   bench/pause_across_2038.sh [RUNS [HOGS [PROGRAM]]]
# Runs PROGRAM 2 RUNS times (default 10), one at a time, on processors 0
# and 1 beside HOGS (default 2) loops that never rest, pinned there too, on
# the exact clock from 2038-01-19 03:14:06.622, running at real speed:
# seed 6622 pauses 2 s, to 03:14:08, 1.378 s after the start. Prints each
# run's time from the first message to the second, then the fastest,
# median and slowest. PROGRAM is the native build's in build unless
# given; the npm package's command, which scripts/test node installs in
# build-node/prefix/bin, takes Node's fake clock.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
runs=${1:-10} hogs=${2:-2} program=${3:-build/jokemsg}
if [ "$(head -c 19 "$program" 2>/dev/null | tr -d '\0')" = '#!/usr/bin/env node' ]; then
    clock=(NODE_OPTIONS=--require="$PWD/tests/node/fake_clock.cjs")
elif [ -x "$program" ] && [ -f build/tests/libfake_clock.so ]; then
    clock=(LD_PRELOAD="$PWD/build/tests/libfake_clock.so")
else
    echo "$program is neither the npm package's command nor a program beside build's test clock" >&2
    exit 1
fi

hog_pids=()
stop_hogs() { [ ${#hog_pids[@]} -eq 0 ] || kill "${hog_pids[@]}" 2>/dev/null; }
trap stop_hogs EXIT
for _ in $(seq "$hogs"); do
    taskset -c 0,1 bash -c 'while :; do :; done' &
    hog_pids+=($!)
done

# The seconds from the first message to the second, in the output read to
# its end.
apart() {
    local first
    IFS= read -r _ && IFS= read -r _ && first=$EPOCHREALTIME &&
        IFS= read -r _ && IFS= read -r _ &&
        awk -v s="$first" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f", e - s }'
    cat >/dev/null
}

times=()
for run in $(seq "$runs"); do
    took=$(taskset -c 0,1 env "${clock[@]}" FAKETIME='@2038-01-19 03:14:06.622' \
        timeout 60 "$program" 2 | apart)
    [ -n "$took" ] || {
        echo "run $run: not two messages" >&2
        exit 1
    }
    echo "run $run: $took s"
    times+=("$took")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 }
    END { printf "fastest %s s, median %s s, slowest %s s (%d runs, '"$hogs"' hogs on 2 processors; due 1.378 s)\n",
        t[1], t[int((NR + 1) / 2)], t[NR], NR }'
