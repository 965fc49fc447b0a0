# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Where JOKEMSG.COM begins. DOS loads a .COM file at offset 0x100 of one
# segment, points CS, DS, ES and SS at it (the PSP fills the first 256
# bytes) and jumps to the first byte of the file.

        .code16gcc

        .section .start, "ax"
        .globl  _start
_start:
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
