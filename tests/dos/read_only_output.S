# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# RDONLY.COM, a test helper: runs JOKEMSG.COM with its own command tail and
# with standard output on OUT.TXT opened for reading only, so that every
# write fails as DOS refuses it; ends with JOKEMSG's exit status, or 2
# when it could not run it. (DOS's shell only opens files for writing.)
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
        movw    $output_name, %dx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        movb    $0x46, %ah              # make it handle 1, which the child
        movw    $1, %cx                 # inherits
        int     $0x21
        jc      failed
        movb    $0x3e, %ah
        int     $0x21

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
        movb    $0x4d, %ah              # the child's status, in AL
        int     $0x21
        movb    $0x4c, %ah
        int     $0x21
failed:
        movw    $0x4c02, %ax
        int     $0x21

output_name:
        .asciz  "OUT.TXT"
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

        .balign 16
        .skip   256
stack_top:
program_end:
