# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Where JOKEMSG.COM begins. DOS loads a .COM file at offset 0x100 of one
# segment, points CS, DS, ES and SS at it (the PSP fills the first 256
# bytes) and jumps to the first byte of the file.

        .section .start, "ax"
        .globl  _start
_start:
        # The compiled code needs a 386, so the first instructions must run
        # on any processor DOS runs on, and tell the older ones to stop:
        # the assembler refuses here whatever an 8086 lacks.
        .code16
        .arch   i8086
        # An 8086 or 8088 (and an 80186) keeps FLAGS bits 12-15 set, and an
        # 80286 in real mode keeps them clear, whatever is popped into them;
        # a 386 lets a program change them.
        pushfw
        popw    %bx
        movw    %bx, %ax
        andw    $0x0fff, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xf000, %ax
        cmpw    $0xf000, %ax
        je      too_old
        movw    %bx, %ax
        orw     $0x7000, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %bx
        popfw
        testw   $0x7000, %ax
        jnz     processor_ok
too_old:
        movb    $0x40, %ah
        movw    $2, %bx
        movw    $too_old_message_end - too_old_message, %cx
        movw    $too_old_message, %dx
        int     $0x21
        movw    $0x4c01, %ax
        int     $0x21

        # From here on a 386 runs the code; generic32 rather than i386,
        # which would refuse the calll below.
        .arch   generic32
        .code16gcc
processor_ok:
        cld
        # DOS sets only SP. The compiled code addresses the stack through
        # ESP, so its upper half must be zero.
        movzwl  %sp, %esp

        # The file holds no .bss; DOS leaves there whatever was in memory.
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        movl    $__init_array_start, %ebx
1:      cmpl    $__init_array_end, %ebx
        jae     2f
        calll   *(%ebx)
        addl    $4, %ebx
        jmp     1b

2:      calll   main
        movb    $0x4c, %ah
        int     $0x21

        .section .rodata
too_old_message:
        .ascii  "jokemsg: needs an 80386 or later\r\n"
too_old_message_end:
