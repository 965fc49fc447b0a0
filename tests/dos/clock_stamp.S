# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
#
# CLOCK.COM, a test helper: writes DOS's time of day to standard output,
# as HH:MM:SS.CC with CR LF. A batch file that runs the program many
# times stamps each run with it, so that a seed can be held against the
# clock of the run that took it; DOSBox 0.74's shell has no TIME command.
        .code16
        .arch   i8086
        .section .start, "ax"
        .globl  _start
_start:
        movb    $0x2c, %ah      # CH hours, CL minutes, DH seconds,
        int     $0x21           # DL hundredths
        movw    $text, %di
        movb    %ch, %al
        call    two_digits
        movb    %cl, %al
        call    two_digits
        movb    %dh, %al
        call    two_digits
        movb    %dl, %al
        call    two_digits
        movb    $0x40, %ah
        movw    $1, %bx
        movw    $text_end - text, %cx
        movw    $text, %dx
        int     $0x21
        movw    $0x4c00, %ax
        jnc     1f
        movb    $1, %al
1:      int     $0x21

# Writes AL, 0 to 99, as two digits at DI, and steps DI past them and the
# separator that follows.
two_digits:
        aam                     # AH the tens, AL the units
        addw    $0x3030, %ax
        xchgb   %al, %ah
        stosw
        incw    %di
        ret

text:   .ascii  "00:00:00.00\r\n"
text_end:
