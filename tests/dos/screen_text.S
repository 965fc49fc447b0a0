# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# SCREEN.COM, a test helper: copies the text screen to SCREEN.TXT, 25
# lines of 80 characters with CR LF, since only the screen shows what a
# program wrote to standard error. It also copies the display's 8x16
# font to FONT.BIN, 16 bytes a character, so that a test can read the
# screen from the emulator's picture when a program never returns.
        .code16
        .arch   i8086
        .section .start, "ax"
        .globl  _start
_start:
        movw    $screen_name, %dx
        call    create
        jc      failed
        pushw   %ds
        movw    $0xb800, %ax
        movw    %ax, %ds
        xorw    %si, %si
        movw    $buffer, %di
        movb    $25, %dl
1:      movw    $80, %cx
2:      lodsw                   # the character, then its colours
        stosb
        loop    2b
        movw    $0x0a0d, %ax
        stosw
        decb    %dl
        jnz     1b
        popw    %ds
        movw    $25 * 82, %cx
        call    write_and_close
        jc      failed

        # INT 10h AX=1130h BH=06h points ES:BP at the 8x16 font.
        pushw   %ds
        movw    $0x1130, %ax
        movb    $6, %bh
        pushw   %es
        int     $0x10
        movw    %es, %ax
        popw    %es
        movw    %ax, %ds
        movw    %bp, %si
        movw    $buffer, %di
        movw    $256 * 16 / 2, %cx
        rep movsw
        popw    %ds
        movw    $font_name, %dx
        call    create
        jc      failed
        movw    $256 * 16, %cx
        call    write_and_close
        jc      failed
        movw    $0x4c00, %ax
        int     $0x21
failed:
        movw    $0x4c01, %ax
        int     $0x21

# Creates the file named at DX; the handle is left in BX.
create:
        movb    $0x3c, %ah
        xorw    %cx, %cx
        int     $0x21
        movw    %ax, %bx
        ret

# Writes CX bytes of the buffer to handle BX and closes it.
write_and_close:
        movb    $0x40, %ah
        movw    $buffer, %dx
        int     $0x21
        jc      3f
        movb    $0x3e, %ah
        int     $0x21
3:      ret

screen_name:
        .asciz  "SCREEN.TXT"
font_name:
        .asciz  "FONT.BIN"

        .section .bss
buffer:
        .skip   256 * 16
