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
        movw    $stack_top, %sp
        call    give_back_memory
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

        call    run_jokemsg
        jc      failed
        jmp     exit_with_child_status

output_name:
        .asciz  "OUT.TXT"

#include "run_program.inc"
