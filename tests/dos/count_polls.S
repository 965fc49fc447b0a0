# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# POLLS.COM, a test helper: runs JOKEMSG.COM with its own command tail and
# counts, while it runs, its keyboard-status queries (INT 21h AH=0Bh, one
# a poll of the pause), the timer's ticks (18.2 a second), its requests to
# give the time slice away (INT 2Fh AX=1680h), how many of those were
# answered AL = 0, as a multitasker does, and the ticks that came while
# the processor was halted: those that return right after a HLT. Writes
# them to POLLS.OUT as five words in that order; ends with JOKEMSG's exit
# status, or 2 when something failed.
        .code16
        .arch   i8086
        .section .start, "ax"
        .globl  _start
_start:
        movw    $stack_top, %sp
        call    give_back_memory
        jc      failed

        movw    $0x3521, %ax
        int     $0x21
        movw    %bx, old_21
        movw    %es, old_21 + 2
        movw    $0x352f, %ax
        int     $0x21
        movw    %bx, old_2f
        movw    %es, old_2f + 2
        movw    $0x3508, %ax
        int     $0x21
        movw    %bx, old_08
        movw    %es, old_08 + 2
        pushw   %ds
        popw    %es
        movw    $0x2521, %ax
        movw    $on_21, %dx
        int     $0x21
        movw    $0x252f, %ax
        movw    $on_2f, %dx
        int     $0x21
        movw    $0x2508, %ax
        movw    $on_08, %dx
        int     $0x21
        call    ticks_now
        movw    %ax, ticks_before

        call    run_jokemsg
        pushf
        call    ticks_now
        subw    ticks_before, %ax
        movw    %ax, ticks
        pushw   %ds
        movw    $0x2521, %ax
        ldsw    old_21, %dx
        int     $0x21
        popw    %ds
        pushw   %ds
        movw    $0x252f, %ax
        ldsw    old_2f, %dx
        int     $0x21
        popw    %ds
        pushw   %ds
        movw    $0x2508, %ax
        ldsw    old_08, %dx
        int     $0x21
        popw    %ds
        popf
        jc      failed

        movb    $0x3c, %ah
        xorw    %cx, %cx
        movw    $out_name, %dx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        movb    $0x40, %ah
        movw    $10, %cx
        movw    $polls, %dx
        int     $0x21
        jc      failed
        movb    $0x3e, %ah
        int     $0x21

        jmp     exit_with_child_status

# The low word of the BIOS's tick count, in AX.
ticks_now:
        pushw   %es
        movw    $0x40, %ax
        movw    %ax, %es
        movw    %es:0x6c, %ax
        popw    %es
        ret

on_21:
        cmpb    $0x0b, %ah
        jne     1f
        incw    %cs:polls
1:      ljmp    *%cs:old_21

on_2f:
        cmpw    $0x1680, %ax
        jne     2f
        incw    %cs:slice_requests
        pushf
        lcall   *%cs:old_2f
        cmpb    $0, %al
        jne     3f
        incw    %cs:slices_given
3:      iret
2:      ljmp    *%cs:old_2f

# The timer's interrupt: the return address on the stack is where the
# processor was when the tick came.
on_08:
        pushw   %bp
        movw    %sp, %bp
        pushw   %ds
        pushw   %si
        ldsw    2(%bp), %si
        cmpb    $0xf4, -1(%si)
        jne     4f
        incw    %cs:halted_ticks
4:      popw    %si
        popw    %ds
        popw    %bp
        ljmp    *%cs:old_08

out_name:
        .asciz  "POLLS.OUT"

        .balign 2
polls:
        .word   0
ticks:
        .word   0
slice_requests:
        .word   0
slices_given:
        .word   0
halted_ticks:
        .word   0
ticks_before:
        .word   0
old_21:
        .word   0, 0
old_2f:
        .word   0, 0
old_08:
        .word   0, 0

#include "run_program.inc"
