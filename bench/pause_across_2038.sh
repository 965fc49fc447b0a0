#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# How long the end-to-end test's pause across 2038, the one pause it times
# on the real clock, takes on two processors that are kept busy, for the
# bound that check allows.
#   bench/pause_across_2038.sh [RUNS [HOGS [PROGRAM]]]
# Runs the test RUNS times (default 10), one at a time, on processors 0
# and 1 beside HOGS (default 2) loops that never rest, pinned there too:
# the whole test, whose other cases run beside the pause as in a stage, or
# the cases JOKEMSG_CASES picks ('^pause across 2038$' for that alone);
# prints each time, then the fastest, median and slowest. PROGRAM is
# the native build's in build unless given; the npm package's command,
# which scripts/test node installs in build-node/prefix/bin, needs the
# native build too, for the core's texts.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
runs=${1:-10} hogs=${2:-2} program=${3:-}
# The native program runs as its stage runs the test, through ctest; the
# npm package's command as scripts/test-node runs it.
if [ -z "$program" ]; then
    command=(ctest --test-dir build -R '^end_to_end$' --verbose)
elif [ "$(head -c 19 "$program" 2>/dev/null)" = '#!/usr/bin/env node' ] &&
    [ -x build/tests/jokemsg_expected ]; then
    command=(env JOKEMSG_EXPECTED=build/tests/jokemsg_expected JOKEMSG_PLATFORM=node
        JOKEMSG_VERSION="$(sed -n 's/^project(jokemsg VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)"
        JOKEMSG_PRELOAD_VARIABLE=NODE_OPTIONS JOKEMSG_NO_TEST_CLOCK=1
        JOKEMSG_FAKETIME_LIBRARY=--require="$PWD/tests/node/fake_clock.cjs"
        bash tests/end_to_end_test.sh "$program")
else
    echo "$program is not the npm package's command, or build has no tests built" >&2
    exit 1
fi

hog_pids=()
stop_hogs() { [ ${#hog_pids[@]} -eq 0 ] || kill "${hog_pids[@]}" 2>/dev/null; }
trap stop_hogs EXIT
for _ in $(seq "$hogs"); do
    taskset -c 0,1 bash -c 'while :; do :; done' &
    hog_pids+=($!)
done

times=()
for run in $(seq "$runs"); do
    log=$(taskset -c 0,1 "${command[@]}" 2>&1)
    took=$(sed -n 's/.* pause across 2038: ends on time (\([0-9.]*\) s,.*/\1/p' <<<"$log")
    [ -n "$took" ] || {
        echo "run $run: no time in the test's output:" >&2
        echo "$log" >&2
        exit 1
    }
    echo "run $run: $took s"
    times+=("$took")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 }
    END { printf "fastest %s s, median %s s, slowest %s s (%d runs, '"$hogs"' hogs on 2 processors)\n",
        t[1], t[int((NR + 1) / 2)], t[NR], NR }'
