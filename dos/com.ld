/* SPDX-FileCopyrightText: 2026 the jokemsg authors */
/* SPDX-License-Identifier: MIT */

/* A .COM program is one flat image that DOS loads at offset 0x100 of a
   segment of its own; code, data and stack share those 64 KiB. */

OUTPUT_FORMAT(binary)
ENTRY(_start)

/* Room kept between the end of the data and the top of the segment, where
   DOS starts the stack. */
STACK_SIZE = 0x1000;

SECTIONS
{
    /* The PSP, which DOS builds in front of the program, holds the
       command tail at this offset. */
    psp_command_tail = 0x80;

    . = 0x100;
    .text : {
        KEEP(*(.start))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }
    .data : {
        *(.data .data.*)
    }
    .bss : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
    }

    ASSERT(__bss_end + STACK_SIZE <= 0x10000,
           "the program leaves no room for its stack in 64 KiB")
}
