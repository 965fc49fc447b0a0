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
        # A .COM program owns all free memory; give back what lies past
        # this one and its stack, which the child program needs.
        movw    $stack_top, %sp
        movb    $0x4a, %ah
        movw    $(program_end - _start + 0x100 + 15) / 16, %bx
        int     $0x21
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
        movw    %cs, %ax
        movw    %ax, tail_segment
        movw    %ax, fcb1_segment
        movw    %ax, fcb2_segment
        movw    $0x4b00, %ax
        movw    $program_name, %dx
        movw    $parameters, %bx
        int     $0x21
        # DOS 2 keeps no register but CS:IP across EXEC.
        movw    %cs, %bx
        movw    %bx, %ss
        movw    $stack_top, %sp
        movw    %bx, %ds
        movw    %bx, %es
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

        movb    $0x4d, %ah              # the child's status, in AL
        int     $0x21
        movb    $0x4c, %ah
        int     $0x21
failed:
        movw    $0x4c02, %ax
        int     $0x21

in_name:
        .asciz  "KEYS.IN"
out_name:
        .asciz  "KEYS.OUT"
program_name:
        .asciz  "JOKEMSG.COM"

        # EXEC's parameters: the environment (0: a copy of ours), then the
        # command tail and the two FCBs, those of this program's PSP.
        .balign 2
parameters:
        .word   0
        .word   0x80
tail_segment:
        .word   0
        .word   0x5c
fcb1_segment:
        .word   0
        .word   0x6c
fcb2_segment:
        .word   0

keys:
        .skip   2 * 16

        .balign 16
        .skip   256
stack_top:
program_end:
