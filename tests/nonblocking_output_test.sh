#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Standard output that another program left non-blocking (O_NONBLOCK
# belongs to the open file, which every holder shares): a pipe full when
# the run starts and drained three seconds later, and a terminal in tmux
# stopped with Ctrl-S in a pause and started with Ctrl-Q three seconds
# later. Every byte arrives, in order, and the run ends with status 0. The
# wait is a wait: the write and poll calls of the pipe's runs, counted by
# strace, are a few where a loop that asks again makes thousands.
# Usage: nonblocking_output_test.sh PATH-TO-JOKEMSG
set -u
jokemsg=$(realpath "$1")
# shellcheck source=scripts/lib/core.sh
source "$(dirname "$0")/../scripts/lib/core.sh"
source "$(dirname "$0")/../scripts/lib/clocks.sh"
source "$(dirname "$0")/../scripts/lib/terminal.sh"
t_use_exact_clock "$jokemsg"
expected=${JOKEMSG_EXPECTED:?no jokemsg_expected given}
nonblocking=${JOKEMSG_NONBLOCKING:?no jokemsg_nonblocking given}
work=$t_work

# A pause of 2 s after the first message, the shortest there is, so that
# the output stopped in it is still stopped when the pause ends.
seed=0
until [ "$("$expected" --pauses --seed="$seed" 2)" = 2 ]; do seed=$((seed + 1)); done
start=$(printf '2026-12-21 12:34:%02d.%03d' $((seed / 1000)) $((seed % 1000)))

# The pipe's runs: a write for each line the program writes (the list's
# are written one by one) and a few more writes and polls while the pipe
# is full, where a wait that spins makes thousands in 3 s.
full_pipe() { # argument...
    local name="full non-blocking pipe, jokemsg $*" status=0 calls most
    "$expected" --seed="$seed" "$@" >"$work/expected"
    most=$(($(wc -l <"$work/expected") + 20))
    # LeakSanitizer cannot work under a tracer; the sanitizers' other checks
    # still do.
    # A hang detector only: the run takes the 3 s the reader waits, and
    # 3.1 s on two processors beside two busy loops.
    timeout -k 2 30 "$nonblocking" full-pipe 3 strace -f -qq -c -o "$work/counts" \
        -E "$t_preload=$t_exact_clock_library" -E "FAKETIME=@$start" -E JOKEMSG_CLOCK=virtual \
        -E "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$jokemsg" "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" != 124 ] || t_failed "$name: the run hangs, killed after 30 s"
    t_check "$name: status" 0 "$status"
    t_check "$name: standard error" "" "$(cat "$work/err")"
    t_check "$name: every byte, in order" "$(od -An -c "$work/expected")" "$(od -An -c "$work/out")"
    # strace's table: calls in the fourth column, the call's name last.
    calls=$(awk '$NF ~ /^(write|p?poll|ppoll_time64)$/ && $4 ~ /^[0-9]+$/ { n += $4 }
        END { print n + 0 }' "$work/counts")
    t_check "$name: no busy wait ($calls write and poll calls, $most at most)" yes \
        "$([ "$calls" -le "$most" ] && echo yes)"
}
full_pipe 2
full_pipe --list

mapfile -t messages < <("$expected" --seed="$seed" 2 | grep -v '^$')
first=${messages[0]:-} second=${messages[1]:-}

t_terminal_bash "$work"
name="non-blocking terminal stopped in a pause"
t_type_line "$nonblocking set env $t_preload=$t_exact_clock_library FAKETIME='@$start' $jokemsg 2; echo status=\$?"
# Hang detectors only: a message shows within 0.06 s, on two processors
# beside two busy loops; one that has not in 10 s never will.
shown_in_time() { # name text
    t_wait_until 10 t_shown "$2" || [ "$(t_screen | grep -x 'status=[0-9]*')" != "" ] ||
        t_failed "$1: the run hangs, nothing more on the screen in 10 s"
}
shown_in_time "$name" "$first"
t_check "$name: first message shown" "$first" "$(t_seen "$first")"
t_terminal_keys C-s
sleep 3
if t_shown "$second"; then
    t_skipped "$name" "the pause had ended before Ctrl-S stopped the terminal"
else
    t_terminal_keys C-q
    shown_in_time "$name" "$second"
    t_check "$name: second message after Ctrl-Q" "$second" "$(t_seen "$second")"
    shown_in_time "$name" "status=0"
    t_check "$name: status" "status=0" "$(t_screen | grep -x 'status=[0-9]*')"
fi
t_summary "non-blocking output"
