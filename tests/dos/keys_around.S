# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# KEYS.COM, a test helper: puts keys in the BIOS's keyboard buffer, runs
# JOKEMSG.COM with its own command tail, then takes out every key still
# waiting, as the next program to read the keyboard would. The keys to put
# come from KEYS.IN and those left go to KEYS.OUT, as the BIOS keeps them:
# a word each, the character in the low byte and the scan code in the high
# one. Ends with JOKEMSG's exit status, or 2 when something failed.
# It runs the program itself so that no shell between the two can take a
# key for its own.
        .code16
        .arch   i8086
        .section .start, "ax"
        .globl  _start
_start:
        movw    $stack_top, %sp
        call    give_back_memory
        jc      failed

        movw    $0x3d00, %ax
        movw    $in_name, %dx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        movb    $0x3f, %ah
        movw    $2 * 16, %cx
        movw    $keys, %dx
        int     $0x21
        jc      failed
        movw    %ax, %cx
        shrw    $1, %cx
        movb    $0x3e, %ah
        int     $0x21
        movw    $keys, %si
        jcxz    2f
1:      pushw   %cx
        movw    (%si), %cx
        movb    $0x05, %ah
        int     $0x16
        popw    %cx
        addw    $2, %si
        loop    1b
2:
        call    run_jokemsg
        jc      failed

        movw    $keys, %di
        cld
3:      cmpw    $keys + 2 * 16, %di
        je      4f
        movb    $0x01, %ah
        int     $0x16
        jz      4f
        movb    $0x00, %ah
        int     $0x16
        stosw
        jmp     3b
4:      movb    $0x3c, %ah
        xorw    %cx, %cx
        movw    $out_name, %dx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        movb    $0x40, %ah
        movw    %di, %cx
        subw    $keys, %cx
        movw    $keys, %dx
        int     $0x21
        jc      failed
        movb    $0x3e, %ah
        int     $0x21

        jmp     exit_with_child_status

in_name:
        .asciz  "KEYS.IN"
out_name:
        .asciz  "KEYS.OUT"

keys:
        .skip   2 * 16

#include "run_program.inc"
