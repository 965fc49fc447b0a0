#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# What static linking changes, on a static program as the release ships it:
# it has no interpreter and no shared library; it reads no file of the
# system, traced call by call (strace natively, qemu-user's own -strace
# under an emulator, where qemu's -L would quietly lend it the host's
# files); natively, it runs in a chroot holding nothing but itself. The
# test clock is preloaded and cannot reach a static program, so its output
# is checked on the real clock: a run of two is the core's for one of the
# seeds its start allows, and its pause sleeps and ends on time. A full
# device and --version complete it. The runs go side by side.
# Usage: static_test.sh ARCH PATH-TO-JOKEMSG, ARCH the release's name for
# the processor (x86_64, armhf, ...): x86-64 and i686 run natively, the
# others under their qemu-user (scripts/lib.sh's table of architectures).
# JOKEMSG_EXPECTED and JOKEMSG_PREDICT are the native helpers that print
# the core's texts and find the seeds of an output; JOKEMSG_VERSION is the
# project's version.
set -u
arch=$1
program=$2
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/../scripts/lib.sh"
[ -n "${release_arch[$arch]:-}" ] || { echo "no architecture $arch in scripts/lib.sh"; exit 2; }
# The x86-64 machine the suite runs on runs 32-bit x86 programs itself.
emulator=()
case $arch in
x86_64 | i686) ;;
*) emulator=("${arch_qemu[${release_arch[$arch]}]}") ;;
esac
jokemsg=("${emulator[@]}" "$program")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expected=${JOKEMSG_EXPECTED:?jokemsg_expected is needed}
predict=${JOKEMSG_PREDICT:?jokemsg_predict is needed}

# A static PIE keeps a dynamic section, for relocating itself, but no
# library in it.
if selected "linked statically"; then
    check "linked statically: no interpreter" "" "$(readelf -lW "$program" | grep -i 'interp')"
    check "linked statically: no shared library" "" "$(readelf -dW "$program" | grep '(NEEDED)')"
    check "linked statically: stripped" "" "$(readelf -SW "$program" | grep -F '.symtab')"
fi

# Calls that name a file. glibc's start-up reads the link /proc/self/exe
# (and may fail to, in the chroot); that is the one allowed.
file_calls='^(open|openat|openat2|creat|stat|stat64|lstat|lstat64|newfstatat|fstatat64|statx|access|faccessat|faccessat2|readlink|readlinkat|execve|execveat|uselib|name_to_handle_at)$'

# run NAME HOW ARGUMENT...: runs the program into NAME's files, HOW being
# plain, traced or chroot; a run of two records the real clock before it,
# at its first message and at its end.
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
    chroot) command=(chroot "$work/root" /jokemsg) ;;
    esac
    local TIMEFORMAT='%U %S'
    echo "$EPOCHREALTIME" >"$work/$name.before"
    { time timeout 60 "${command[@]}" "$@" 2>"$work/$name.err"; } 2>"$work/$name.cpu" | {
        local blank text
        IFS= read -r blank && IFS= read -r text && echo "$EPOCHREALTIME" >"$work/$name.first"
        printf '%s\n%s\n' "$blank" "$text" >"$work/$name.out"
        cat >>"$work/$name.out"
        echo "$EPOCHREALTIME" >"$work/$name.end"
    }
    echo "${PIPESTATUS[0]}" >"$work/$name.status"
}

# From the trace of a run of two: the seed's clock reading in
# milliseconds, the second of the pause's own first reading (as a range:
# natively the clock is read without a system call, so only the times of
# the first message's write and of the sleep bound it) and the second the
# pause sleeps to.
trace_clock() { # trace
    awk '
        function after(key, line) { line = $0; sub(".*" key, "", line); return line + 0 }
        / clock_gettime[0-9]*\(CLOCK_REALTIME,.*tv_sec = / {
            readings[++n] = after("tv_sec = ") * 1000 + int(after("tv_nsec = ") / 1000000)
        }
        / write\(1, / && !written { written = $2 }
        # The first time in the call is its target; 32-bit qemu also shows
        # a second one, for the time left, even though none is written.
        / clock_nanosleep(_time64)?\(/ && !target {
            target = $0; sub(/^[^{]*\{tv_sec ?= ?/, "", target); target += 0; called = $2
        }
        END {
            if (n >= 2) printf "%.0f %.0f %.0f %.0f\n", readings[1], int(readings[2] / 1000),
                int(readings[2] / 1000), target
            else printf "- %.0f %.0f %.0f\n", int(written), int(called), target
        }' "$1"
}

# The output is the core's for a seed the clock gave between the start
# and the first message (seconds within the minute, and milliseconds);
# under qemu, the trace's clock reading is the seed itself, which settles
# between the seeds 11 ms apart that often print the same two messages but
# pause differently. The pause ends no sooner than the seed's second and
# that many seconds, and soon after: traced, at its first reading's second
# and that many seconds, to which it sleeps; untraced, within that many
# seconds of the first message.
check_two() { # name
    local name=$1 reading=- low_second=- high_second=- target=-
    check "$name: status" 0 "$(cat "$work/$name.status")"
    check "$name: stderr" "" "$(cat "$work/$name.err")"
    "$predict" "$work/$name.out" 2 >"$work/$name.seeds"
    [ ! -s "$work/$name.trace" ] ||
        read -r reading low_second high_second target < <(trace_clock "$work/$name.trace")
    local found
    found=$(awk -v before="$(cat "$work/$name.before")" -v reading="$reading" \
        -v first="$(cat "$work/$name.first" 2>/dev/null)" -v end="$(cat "$work/$name.end")" \
        -v low_second="$low_second" -v high_second="$high_second" -v target="$target" '
        BEGIN {
            low = int(before * 1000); high = first * 1000
            if (reading != "-") low = high = reading
        }
        {
            seed = low + (($1 - low % 60000) % 60000 + 60000) % 60000
            if (first == "" || seed > high || end < int(seed / 1000) + $2) next
            if (target == "-" && end > first + $2 + 0.5) next
            if (target != "-" && (target - $2 < low_second || target - $2 > high_second ||
                end < target || end > target + 0.5)) next
            printf "seed %d%s, pause %d s, ended %.3f s after the first message\n",
                $1, reading != "-" ? " (traced)" : "", $2, end - first
            exit
        }' "$work/$name.seeds")
    if [ -n "$found" ]; then
        passed "$name: a seed of its start, its pause on time: $found"
    else
        failed "$name: a seed of its start, its pause on time"
        echo "#   expected: a seed from $(cat "$work/$name.before") to the first message" \
            "at $(cat "$work/$name.first" 2>/dev/null), its pause ending by $(cat "$work/$name.end")"
        echo "#   actual:   the seeds (and pauses) that print it: $(head -n 5 "$work/$name.seeds" | paste -sd ' ')"
    fi
    local user system start_user start_system
    read -r user system <"$work/$name.cpu"
    read -r start_user start_system <"$work/start.cpu"
    check_no_busy_wait "$name" "$user" "$system" "$start_user" "$start_system"
}

check_trace() { # name
    local first=1
    # Natively, the first call is the tracer's own start of the program.
    [ ${#emulator[@]} -gt 0 ] || first=2
    check "$1: no file of the system" "" "$(tail -n "+$first" "$work/$1.trace" |
        awk -v calls="$file_calls" '
            { call = $0; sub(/^[0-9]+ +([0-9]+\.[0-9]+ +)?/, "", call); sub(/\(.*/, "", call) }
            call ~ calls && !(call ~ /^readlink/ && $0 ~ /"\/proc\/self\/exe"/)')"
}

{
    TIMEFORMAT='%U %S'
    time "${jokemsg[@]}" 0
} 2>"$work/start.cpu"
runs=()
for name in two traced; do
    selected "$name" || continue
    runs+=("$name")
    run "$name" "${name/two/plain}" 2 &
done
if [ ${#emulator[@]} -eq 0 ]; then
    mkdir "$work/root"
    cp "$program" "$work/root/jokemsg"
    if selected chroot; then
        runs+=(chroot)
        run chroot chroot 2 &
    fi
    if selected "chroot --version"; then
        chroot "$work/root" /jokemsg --version >"$work/chroot-version.out"
        check "chroot --version" "$("$expected" --version)" "$(cat "$work/chroot-version.out")"
    fi
fi

if selected /dev/full; then
    "${jokemsg[@]}" 3 >/dev/full 2>"$work/full.err"
    check "/dev/full: status" 1 "$?"
    check "/dev/full: stderr" "jokemsg: write error: No space left on device" "$(cat "$work/full.err")"
    check "/dev/full: one line" 1 "$(wc -l <"$work/full.err")"
fi

if selected --version; then
    "${jokemsg[@]}" --version >"$work/version.out" 2>"$work/version.err"
    check "--version: status" 0 "$?"
    check "--version: the core's text" "$("$expected" --version)" "$(cat "$work/version.out")"
    check "--version: the project's version" "jokemsg ${JOKEMSG_VERSION:?}" "$(head -n 1 "$work/version.out")"
fi

wait
for name in "${runs[@]}"; do check_two "$name"; done
! selected traced || check_trace traced

summary "static $arch"
