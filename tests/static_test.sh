#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# What static linking changes, on a static program as the release ships it:
# it has no interpreter and no shared library; it reads no file of the
# system, traced call by call (strace natively, qemu-user's own -strace
# under an emulator, where qemu's -L would quietly lend it the host's
# files); natively, it runs in a chroot holding nothing but itself. The
# test clock is preloaded and cannot reach a static program, so it runs on
# the real clock: a run of two is the core's for one of the seeds its start
# allows, and its pause does not end early. How the pause went is read
# from qemu-user's -strace, which sees every clock call, as qemu 7.2 gives
# its guest no vDSO (natively the readings go through the vDSO, out of
# strace's sight, so the x86 programs run under qemu-x86_64 or qemu-i386
# for this): to which second it slept, whether it ended at the first
# reading at or past it, and how many times it read the clock and slept, a
# few dozen at most, where a busy wait makes thousands of calls. A full
# device and --version complete it. The runs go side by side.
# Usage: static_test.sh ARCH PATH-TO-JOKEMSG, ARCH the release's name for
# the processor (x86_64, armhf, ...): x86-64 and i686 run natively, the
# others under their qemu-user (scripts/lib/platforms.sh's table of architectures).
# JOKEMSG_EXPECTED and JOKEMSG_PREDICT are the native helpers that print
# the core's texts and find the seeds of an output; JOKEMSG_VERSION is the
# project's version.
set -u
arch=$1
program=$2
source "$(dirname "$0")/../scripts/lib/core.sh"
source "$(dirname "$0")/../scripts/lib/platforms.sh"
[ -n "${t_release_arch[$arch]:-}" ] || {
    echo "no architecture $arch in scripts/lib/platforms.sh"
    exit 2
}
# The x86-64 machine the suite runs on runs 32-bit x86 programs itself;
# their qemu-user only counts their clock calls.
emulator=()
counter=${t_arch_qemu[${t_release_arch[$arch]}]}
case $arch in
x86_64 | i686) ;;
*) emulator=("$counter") ;;
esac
jokemsg=("${emulator[@]}" "$program")

work=$t_work
expected=${JOKEMSG_EXPECTED:?jokemsg_expected is needed}
# The core's --version, and the C library's copyright, which its license
# asks a static program to show beside it.
version_text="$("$expected" --version)"$'\n'"$(<"$(dirname "$0")/../packaging/notices/static-version.txt")"
predict=${JOKEMSG_PREDICT:?jokemsg_predict is needed}

# A static PIE keeps a dynamic section, for relocating itself, but no
# library in it.
if t_selected "linked statically"; then
    t_check "linked statically: no interpreter" "" "$(readelf -lW "$program" | grep -i 'interp')"
    t_check "linked statically: no shared library" "" "$(readelf -dW "$program" | grep '(NEEDED)')"
    t_check "linked statically: stripped" "" "$(readelf -SW "$program" | grep -F '.symtab')"
fi

# Calls that name a file. glibc's start-up reads the link /proc/self/exe
# (and may fail to, in the chroot); that is the one allowed.
file_calls='^(open|openat|openat2|creat|stat|stat64|lstat|lstat64|newfstatat|fstatat64|statx|access|faccessat|faccessat2|readlink|readlinkat|execve|execveat|uselib|name_to_handle_at)$'

# run NAME HOW ARGUMENT...: runs the program into NAME's files, HOW being
# plain, traced, counted (traced by qemu-user, natively) or chroot; a run
# of two records the real clock before it, at its first message and at its
# end. The limit of 60 s only stops a run that hangs: the longest pause, of
# 11 s, and a start under qemu-user's -strace took 11.2 s on two processors
# beside four busy loops, and 60 s is over five times that.
run() {
    local name=$1 how=$2 command
    shift 2
    case $how in
    plain) command=("${jokemsg[@]}") ;;
    traced) if [ ${#emulator[@]} -gt 0 ]; then
        command=("${emulator[@]}" -D "$work/$name.trace" -strace "$program")
    else
        command=(strace -f -qq -ttt -o "$work/$name.trace" "$program")
    fi ;;
    counted) command=("$counter" -D "$work/$name.trace" -strace "$program") ;;
    chroot) command=(chroot "$work/root" /jokemsg) ;;
    esac
    echo "$EPOCHREALTIME" >"$work/$name.before"
    timeout 60 "${command[@]}" "$@" 2>"$work/$name.err" | {
        local blank text
        IFS= read -r blank && IFS= read -r text && echo "$EPOCHREALTIME" >"$work/$name.first"
        printf '%s\n%s\n' "$blank" "$text" >"$work/$name.out"
        cat >>"$work/$name.out"
        echo "$EPOCHREALTIME" >"$work/$name.end"
    }
    echo "${PIPESTATUS[0]}" >"$work/$name.status"
}

# What qemu-user's trace of a run of two says of its pause, given the
# seeds (and pauses) that print its output: nothing when the seed is the
# clock's first reading, the pause sleeps to the second of its own first
# reading and that many seconds (a relative sleep not past it, counted from
# the reading before it), ends at the first reading at or past it,
# and reads the clock and sleeps a few dozen times at most; else what is
# wrong, one line each. On its last line, what it found.
trace_problems() { # trace seeds
    awk '
        function after(key, line) { line = $0; sub(".*" key, "", line); return line + 0 }
        FNR == NR { pause[$1] = $2; next }
        / clock_gettime[0-9]*\(/ || / (clock_)?nanosleep[a-z0-9_]*\(/ { calls++ }
        / clock_gettime[0-9]*\(CLOCK_REALTIME,.*tv_sec = / {
            second = after("tv_sec = ")
            if (++n == 1) base = second
            # Seconds since the whole second of the first reading.
            at = second - base + after("tv_nsec = ") / 1e9
            if (n == 1) seed = (second % 60) * 1000 + int(after("tv_nsec = ") / 1000000)
            if (n == 2 && seed in pause) target = second + pause[seed]
            if (n > 2 && target != "" && second >= target) past++
            last = second
        }
        # The first time in the call is its target; 32-bit qemu also shows
        # a second one, for the time left, even though none is written.
        # A relative sleep, from the last reading, must not go past it.
        / (clock_)?nanosleep[a-z0-9_]*\(/ && n >= 2 {
            aim = $0; sub(/^[^{]*\{tv_sec ?= ?/, "", aim)
            absolute = $0 ~ /\(CLOCK_REALTIME,1,/
            if (absolute && target != "" && aim + 0 != target)
                print "slept until second " aim + 0 ", not " target
            if (absolute && aim !~ /^[0-9]+, ?tv_nsec ?= ?0}/)
                print "slept until a fraction of a second: " aim
            fraction = aim; sub(/^[^=]*= ?/, "", fraction)
            if (!absolute && target != "" && at + aim + fraction / 1e9 > target - base + 0.001)
                printf "slept %s s from %.3f s past second %d, past its target %d\n",
                    aim + fraction / 1e9, at - int(at), base + int(at), target
        }
        END {
            if (n < 3) {
                print "the trace shows " n " clock readings: the guest has a vDSO, or the run no pause"
                exit
            }
            if (!(seed in pause)) print "its output is not the core'"'"'s for seed " seed ", its first reading"
            else if (past != 1 || last < target)
                print "did not end at the first reading at or past second " target " (" past " at or past it, the last in " last ")"
            most = 5 * pause[seed] + 10
            if (calls > most)
                print calls " clock readings and sleeps in a pause of " pause[seed] " s (at most " most "): a busy wait"
            printf "seed %d, its pause of %d s to second %d, %d clock readings and sleeps\n", seed, pause[seed], target, calls
        }' "$2" "$1"
}

# The output is the core's for a seed the clock gave between the start
# and the first message (seconds within the minute, and milliseconds),
# and the pause ended no sooner than the seed's second and that many
# seconds. Traced by qemu-user, its pause is judged by the trace.
check_two() { # name
    local name=$1
    t_check_status "$name: status" 0 "$(cat "$work/$name.status")"
    t_check "$name: stderr" "" "$(cat "$work/$name.err")"
    "$predict" "$work/$name.out" 2 >"$work/$name.seeds"
    local found
    found=$(awk -v before="$(cat "$work/$name.before")" \
        -v first="$(cat "$work/$name.first" 2>/dev/null)" -v end="$(cat "$work/$name.end")" '
        BEGIN { low = int(before * 1000); high = first * 1000 }
        {
            seed = low + (($1 - low % 60000) % 60000 + 60000) % 60000
            if (first == "" || seed > high || end < int(seed / 1000) + $2) next
            printf "seed %d, pause %d s\n", $1, $2
            exit
        }' "$work/$name.seeds")
    if [ -n "$found" ]; then
        t_passed "$name: a seed of its start, its pause not short: $found"
    else
        t_failed "$name: a seed of its start, its pause not short"
        echo "#   expected: a seed from $(cat "$work/$name.before") to the first message" \
            "at $(cat "$work/$name.first" 2>/dev/null), its pause ending by $(cat "$work/$name.end")"
        echo "#   actual:   the seeds (and pauses) that print it: $(head -n 5 "$work/$name.seeds" | paste -sd ' ')"
    fi
    case $name:${#emulator[@]} in
    traced:0 | two:* | chroot:*) return ;;
    esac
    local problems
    problems=$(trace_problems "$work/$name.trace" "$work/$name.seeds")
    t_check "$name: the pause in qemu-user's trace ($(tail -n 1 <<<"$problems"))" "" \
        "$(sed '$d' <<<"$problems")"
}

check_trace() { # name
    local first=1
    # Natively, the first call is the tracer's own start of the program.
    [ ${#emulator[@]} -gt 0 ] || first=2
    t_check "$1: no file of the system" "" "$(tail -n "+$first" "$work/$1.trace" |
        calls=$file_calls awk '
            BEGIN { calls = ENVIRON["calls"] }
            { call = $0; sub(/^[0-9]+ +([0-9]+\.[0-9]+ +)?/, "", call); sub(/\(.*/, "", call) }
            call ~ calls && !(call ~ /^readlink/ && $0 ~ /"\/proc\/self\/exe"/)')"
}

runs=()
for name in two traced; do
    t_selected "$name" || continue
    runs+=("$name")
    run "$name" "${name/two/plain}" 2 &
done
if [ ${#emulator[@]} -eq 0 ]; then
    if t_selected counted; then
        runs+=(counted)
        run counted counted 2 &
    fi
    mkdir "$work/root"
    cp "$program" "$work/root/jokemsg"
    if t_selected chroot; then
        runs+=(chroot)
        run chroot chroot 2 &
    fi
    if t_selected "chroot --version"; then
        chroot "$work/root" /jokemsg --version >"$work/chroot-version.out"
        t_check "chroot --version" "$version_text" "$(cat "$work/chroot-version.out")"
    fi
fi

if t_selected /dev/full; then
    "${jokemsg[@]}" 3 >/dev/full 2>"$work/full.err"
    t_check "/dev/full: status" 1 "$?"
    t_check "/dev/full: stderr" "jokemsg: write error: No space left on device" "$(cat "$work/full.err")"
    t_check "/dev/full: one line" 1 "$(wc -l <"$work/full.err")"
fi

if t_selected --version; then
    "${jokemsg[@]}" --version >"$work/version.out" 2>"$work/version.err"
    t_check "--version: status" 0 "$?"
    t_check "--version: the core's text and the C library's copyright" "$version_text" "$(cat "$work/version.out")"
    t_check "--version: the project's version" "jokemsg ${JOKEMSG_VERSION:?}" "$(head -n 1 "$work/version.out")"
fi

wait
for name in "${runs[@]}"; do check_two "$name"; done
! t_selected traced || check_trace traced

t_summary "static $arch"
