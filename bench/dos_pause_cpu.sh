#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# How much of a host processor the DOS emulators spend while JOKEMSG.COM
# pauses, against a program that polls the same services without ever
# giving the processor away.
#   bench/dos_pause_cpu.sh [RUNS]
# Each kind runs RUNS times (default 3), one at a time; prints the
# emulator's CPU time over its running time, median and range. DOSBox 0.74
# runs with cycles=max as well, where a guest that never halts costs a
# whole host processor. Needs scripts/test dos to have built build-dos and
# installed tests/dos/node_modules.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
runs=${1:-3}
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# SPIN.COM asks for the time and the keyboard's status until the seconds
# have changed 5 times, as the pause would if it never slept.
cat >"$work/spin.S" <<'ASM'
        .code16
        .section .start, "ax"
        .globl  _start
_start: movb    $0x2c, %ah
        int     $0x21
        movb    %dh, %bl
        movb    $5, %bh
1:      movb    $0x0b, %ah
        int     $0x21
        movb    $0x2c, %ah
        int     $0x21
        cmpb    %dh, %bl
        je      1b
        movb    %dh, %bl
        decb    %bh
        jnz     1b
        movw    $0x4c00, %ax
        int     $0x21
ASM
gcc -m16 -c "$work/spin.S" -o "$work/spin.o" &&
    ld -m elf_i386 -T dos/com.ld "$work/spin.o" -o "$work/SPIN.COM" || exit 1

# Prints "CPU-SECONDS WALL-SECONDS" of one run of the command in DOS.
run_dosbox() { # cycles command
    local dir=$work/run
    rm -rf "$dir" && mkdir -p "$dir/c" "$dir/home"
    cp build-dos/JOKEMSG.COM "$work/SPIN.COM" "$dir/c/"
    printf '%s\n' '[cpu]' 'core=normal' 'cputype=386' "cycles=$1" \
        '[mixer]' 'nosound=true' '[speaker]' 'pcspeaker=false' \
        '[autoexec]' "mount c \"$dir/c\"" 'c:' "$2" 'exit' >"$dir/dosbox.conf"
    local TIMEFORMAT='%U %S %R'
    { time HOME=$dir/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 120 dosbox -conf "$dir/dosbox.conf" >/dev/null 2>&1 </dev/null; } 2>&1 |
        awk '{ print $1 + $2, $3 }'
}

run_dosbox_x() { # - command
    local dir=$work/run
    rm -rf "$dir" && mkdir -p "$dir/c"
    cp build-dos/JOKEMSG.COM "$work/SPIN.COM" "$dir/c/"
    printf '%s\r\n' '@ECHO OFF' 'ECHO RUN-START' "$2" 'ECHO RUN-END' >"$dir/c/RUN.BAT"
    printf '%s\n' '[autoexec]' 'mount c .' 'c:' 'call RUN.BAT' >"$dir/dosbox.conf"
    local TIMEFORMAT='%U %S %R'
    { time timeout 120 node "$root/tests/dos/run_dosbox_x.js" "$dir" --limit=60 \
        >/dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2, $3 }'
}

# emulator | cycles | what | the command
kinds='dosbox|auto|pause|JOKEMSG 3 > OUT.TXT
dosbox|auto|spin|SPIN
dosbox|max|pause|JOKEMSG 3 > OUT.TXT
dosbox|max|spin|SPIN
dosbox_x|-|pause|JOKEMSG 3 > OUT.TXT
dosbox_x|-|spin|SPIN'

printf '%-9s %-6s %-6s %s\n' emulator cycles what 'CPU / running time: median (min-max), runs'
while IFS='|' read -r emulator cycles what command; do
    shares=()
    for ((i = 1; i <= runs; i++)); do
        read -r cpu wall < <("run_$emulator" "$cycles" "$command")
        shares+=("$(awk -v c="$cpu" -v w="$wall" 'BEGIN { printf "%.3f", c / w }')")
    done
    printf '%s\n' "${shares[@]}" | sort -n | awk -v e="$emulator" -v c="$cycles" -v w="$what" '
        { v[NR] = $1 }
        END { printf "%-9s %-6s %-6s %5.1f%% (%.1f%%-%.1f%%), %d\n", e, c, w,
              100 * v[int((NR + 1) / 2)], 100 * v[1], 100 * v[NR], NR }'
done <<<"$kinds"
