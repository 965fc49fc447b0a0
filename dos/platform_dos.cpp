// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <cstdint>

#include "clock_read.h"
#include "command_tail.h"
#include "driver.h"
#include "message_table.h"
#include "platform.h"

// Placed by the linker script where DOS keeps the command tail in the PSP.
extern "C" const unsigned char psp_command_tail[COMMAND_TAIL_SIZE];

// Called by the start-up code, which ends the program with the status.
int main()
{
    static char words[COMMAND_TAIL_SIZE];
    static char *argv[ARGUMENT_LIMIT];
    const int argc = build_arguments(psp_command_tail, words, argv);
    return driver_main(argc, argv);
}

static dos_date read_date()
{
    std::uint16_t ax = 0x2A00;
    dos_date date{};
    asm volatile("int $0x21"
                 : "+a"(ax), "=c"(date.year), "=d"(date.month_day)
                 :
                 : "cc");
    return date;
}

static dos_time read_time()
{
    std::uint16_t ax = 0x2C00;
    dos_time time{};
    asm volatile("int $0x21"
                 : "+a"(ax), "=c"(time.hour_minute),
                   "=d"(time.second_hundredths)
                 :
                 : "cc");
    return time;
}

bool read_clock(clock_reading &now)
{
    // DOS's date and time calls have no failure return.
    now = read_dos_clock(read_date, read_time);
    return true;
}

// Whether standard input is the console, so that the keys DOS reports
// waiting are the keyboard's.
static bool input_is_console()
{
    std::uint16_t ax = 0x4400;
    std::uint16_t dx = 0;
    bool failed = false;
    asm volatile("int $0x21" : "+a"(ax), "=d"(dx), "=@ccc"(failed) : "b"(0));
    return !failed && (dx & 0x81) == 0x81; // a device, the console's input
}

// Ctrl-C as the BIOS keeps it: the C key's scan code, then character 3.
constexpr std::uint16_t CTRL_C_KEY = 0x2E03;

// Whether the first key in the BIOS's buffer is Ctrl-C; the key stays.
static bool ctrl_c_first()
{
    std::uint16_t ax = 0x0100;
    bool none = false;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none));
    return !none && (ax & 0xFF) == 0x03;
}

// Puts the key back at the head of the BIOS's keyboard buffer, where a
// read took it from: the BIOS's own call (INT 16h AH=05h) would queue it
// behind the keys typed after it. The keyboard interrupt moves only the
// tail, but is held off while the head moves all the same. A buffer that
// filled up in the meantime has no room for it.
static void put_key_back_first(std::uint16_t key)
{
    asm volatile("pushw %%es\n\t"
                 "movw $0x40, %%ax\n\t"
                 "movw %%ax, %%es\n\t"
                 "pushfw\n\t"
                 "cli\n\t"
                 "movw %%es:0x1a, %%bx\n\t" // the head
                 "cmpw %%es:0x80, %%bx\n\t" // the buffer's start
                 "jne 1f\n\t"
                 "movw %%es:0x82, %%bx\n\t" // its end
                 "1:\n\t"
                 "subw $2, %%bx\n\t"
                 "cmpw %%es:0x1c, %%bx\n\t" // the tail
                 "je 2f\n\t"
                 "movw %%cx, %%es:(%%bx)\n\t"
                 "movw %%bx, %%es:0x1a\n\t"
                 "2:\n\t"
                 "popfw\n\t"
                 "popw %%es"
                 :
                 : "c"(key)
                 : "ax", "bx", "cc", "memory");
}

// Some DOSes (DOSBox-X's) answer the status query without looking at the
// key, and a Ctrl-C then waits unseen until the next console read or
// write. Reading it through the call that checks for the break hands it to
// DOS, which ends the program as its own query would have. A DOS that
// comes back from that read ignores the break altogether: the key goes
// back, first for the next reader, and is left alone from then on.
static void hand_ctrl_c_to_dos()
{
    static bool break_ignored = false;
    if (break_ignored)
        return;
    std::uint16_t ax = 0x0800;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    break_ignored = true;
    put_key_back_first(CTRL_C_KEY);
}

bool key_waiting()
{
    // DOS also checks for Ctrl-C and Ctrl-Break here and, with no handler
    // of ours installed, ends the program.
    std::uint16_t ax = 0x0B00;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    const bool waiting = (ax & 0xFF) != 0;
    if (waiting && input_is_console() && ctrl_c_first())
        hand_ctrl_c_to_dos();
    return waiting;
}

// What one write through a DOS handle did: the bytes it wrote or, when
// it failed, the DOS error code.
struct write_result {
    bool failed;
    std::uint16_t value;
};

static write_result write_handle(std::uint16_t handle, const char *data,
                                 std::uint16_t size)
{
    std::uint16_t ax = 0x4000;
    bool failed = false;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(handle), "c"(size), "d"(data)
                 : "memory");
    return {failed, ax};
}

// Copies text to line[size] on, as far as capacity allows, and returns the
// new size.
static std::uint16_t append(char *line, std::uint16_t size,
                            std::uint16_t capacity, const char *text)
{
    for (; *text != '\0' && size < capacity; ++text)
        line[size++] = *text;
    return size;
}

static std::uint16_t append_number(char *line, std::uint16_t size,
                                   std::uint16_t capacity, std::uint16_t number)
{
    char digits[6] = {};
    int first = 5;
    do {
        digits[--first] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    return append(line, size, capacity, digits + first);
}

// DOS has no message for an error number, so the number is the reason; a
// write that falls short without an error has run out of disk.
static void report_write_error(write_result result)
{
    char report[48];
    std::uint16_t size =
        append(report, 0, sizeof report, "jokemsg: write error: ");
    if (result.failed) {
        size = append(report, size, sizeof report, "DOS error ");
        size = append_number(report, size, sizeof report, result.value);
    } else {
        size = append(report, size, sizeof report, "disk full");
    }
    size = append(report, size, sizeof report, "\r\n");
    write_handle(2, report, size);
}

bool write_message(const char *text)
{
    // DOS writes unbuffered, so one call is the one formatted write, and it
    // is out before the pause without a flush. The texts are the table's,
    // each shorter than a record.
    char line[2 + MESSAGE_SIZE - 1 + 2];
    std::uint16_t size = append(line, 0, sizeof line, "\r\n");
    size = append(line, size, sizeof line - 2, text);
    size = append(line, size, sizeof line, "\r\n");
    const write_result result = write_handle(1, line, size);
    if (!result.failed && result.value == size)
        return true;
    report_write_error(result);
    return false;
}

bool write_text(const char *text)
{
    // Any length, in pieces, each line break as CR LF.
    char piece[128];
    while (*text != '\0') {
        std::uint16_t size = 0;
        for (; *text != '\0' && size < sizeof piece - 1; ++text) {
            if (*text == '\n')
                piece[size++] = '\r';
            piece[size++] = *text;
        }
        const write_result result = write_handle(1, piece, size);
        if (result.failed || result.value != size) {
            report_write_error(result);
            return false;
        }
    }
    return true;
}

bool slash_options()
{
    return true;
}

bool sleep_until(std::int64_t)
{
    // A multitasker (Windows, OS/2, DOSEMU) answers this call with AL = 0
    // and gives the time slice away. Under plain DOS, AL stays as it was
    // and HLT waits for the next interrupt instead: the timer's, at most
    // 55 ms away, or the keyboard's, which DOS sees at the next poll. With
    // interrupts off HLT would never wake, hence STI.
    std::uint16_t ax = 0x1680;
    asm volatile("int $0x2f" : "+a"(ax) : : "cc");
    // Neither the release call nor HLT can fail, and HLT always waits.
    if ((ax & 0xFF) != 0)
        asm volatile("sti\n\thlt");
    return true;
}
