#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# How often DOSBox-X's WebAssembly traps (tests/dos/run_dosbox_x.js calls
# that a crash of the emulator), for a few kinds of run, and which of its
# functions were on the stack.
#   bench/dosbox_x_crashes.sh [RUNS [PATTERN]]
# Runs each kind RUNS times (default 100), as many at once as there are
# processors; with PATTERN, an extended regular expression, only the kinds
# whose names match. Needs scripts/test dos to have built build-dos and installed
# tests/dos/node_modules.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
runs=${1:-100}
pattern=${2:-.}
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# WRITE.COM does nothing but write one line to standard output and exit,
# as any DOS program may.
cat >"$work/write.S" <<'ASM'
        .code16
        .section .start, "ax"
        .globl  _start
_start: movb    $0x40, %ah
        movw    $1, %bx
        movw    $7, %cx
        movw    $line, %dx
        int     $0x21
        movw    $0x4c00, %ax
        int     $0x21
line:   .ascii  "a line\n"
ASM
gcc -m16 -c "$work/write.S" -o "$work/write.o" &&
    ld -m elf_i386 -T dos/com.ld "$work/write.o" -o "$work/WRITE.COM" || exit 1

# name | the batch file's command | the keys typed after its first line,
# as tests/dos/run_tests.sh types them for the break keys
kinds='jokemsg_1_to_file|JOKEMSG 1 > OUT.TXT|
jokemsg_1_to_screen|JOKEMSG 1|
jokemsg_0_to_file|JOKEMSG 0 > OUT.TXT|
write_com_to_file|WRITE > OUT.TXT|
dos_echo_to_file|ECHO a line > OUT.TXT|
jokemsg_3_ctrl_break|JOKEMSG 3 > OUT.TXT|ctrl-break
jokemsg_3_typed_then_ctrl_break|JOKEMSG 3 > OUT.TXT|A B ctrl-break'
kinds=$(awk -F'|' -v pattern="$pattern" '$1 ~ pattern' <<<"$kinds")
[ -n "$kinds" ] || {
    echo "no kind of run is named like $pattern" >&2
    exit 1
}

run_one() { # name command keys number
    local dir=$work/$1.$4
    mkdir -p "$dir/c"
    cp "$root/build-dos/JOKEMSG.COM" "$work/WRITE.COM" "$dir/c/"
    printf '%s\r\n' '@ECHO OFF' 'ECHO RUN-START' "$2" 'ECHO RUN-END' >"$dir/c/RUN.BAT"
    printf '%s\n' '[autoexec]' 'mount c .' 'c:' 'call RUN.BAT' >"$dir/dosbox.conf"
    timeout 120 node "$root/tests/dos/run_dosbox_x.js" "$dir" --limit=60 \
        "--keys=$3" >/dev/null 2>"$dir/err"
    echo "$1 $?" >"$dir/status"
}
export -f run_one
export work root

while IFS='|' read -r name command keys; do
    for ((i = 1; i <= runs; i++)); do
        printf '%s\0%s\0%s\0%s\0' "$name" "$command" "$keys" "$i"
    done
done <<<"$kinds" | xargs -0 -n 4 -P "$(nproc)" bash -c 'run_one "$@"' run_one

symbols=tests/dos/node_modules/emulators/dist/wdosbox-x.js.symbols
while IFS='|' read -r name _; do
    crashes=$(cat "$work/$name".*/status | grep -c ' 4$')
    others=$(cat "$work/$name".*/status | grep -vc -E ' (0|4)$')
    printf '%-22s %4d runs, %3d crashed (%s%%), %d failed otherwise\n' "$name" \
        "$runs" "$crashes" "$(awk -v c="$crashes" -v r="$runs" 'BEGIN { printf "%.1f", 100 * c / r }')" \
        "$others"
done <<<"$kinds"

# The innermost frames of the crashes, by name.
echo "innermost functions of the crashes:"
for err in "$work"/*/err; do
    grep -q 'emulator crashed' "$err" || continue
    grep -o 'wasm-function\[[0-9]*\]' "$err" | sed -n 1,3p | tr -dc '0-9\n' |
        while read -r index; do sed -n "s/^$index://p" "$symbols"; done |
        c++filt | paste -sd '<' | sed 's/</ < /g'
done | sort | uniq -c
