// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The browser: a WebAssembly module whose platform is the page's script
// (web/jokemsg.js). The page calls run() with the text of its count field
// and its checkbox's mode, and answers the five imports below.

#include <cstddef>
#include <cstdint>

#include "driver.h"
#include "help_text.h"
#include "platform.h"

// Date.now(): milliseconds since 1970-01-01 00:00:00 UTC, a whole number.
[[clang::import_module("page"), clang::import_name("clock")]] double
page_clock();
// Whether a key went down on the page since the last call. The event is
// only noted, never taken from the page.
[[clang::import_module("page"), clang::import_name("key_pressed")]] bool
page_key_pressed();
// Appends "\n", the NUL-terminated text and "\n" to the output at once.
[[clang::import_module("page"), clang::import_name("write")]] void
page_write(const char *text);
// Appends the NUL-terminated text to the output as it stands.
[[clang::import_module("page"), clang::import_name("print")]] void
page_print(const char *text);
// Waits without blocking the page, at most until target_ms: the page
// unwinds the run into the buffer, returns to its event loop, and rewinds
// the run into this same call when its timer fires.
[[clang::import_module("page"), clang::import_name("sleep")]] void
page_sleep(double target_ms, void *unwind_buffer);

// Asyncify's layout: where the saved stack grows to and where it must end,
// then the room itself. The driver, the pause and the entry point keep a
// few locals each, far below this.
struct unwind_buffer {
    unsigned char *top;
    unsigned char *end;
    unsigned char stack[1024];
};
static unwind_buffer run_stack;

bool read_clock(clock_reading &now)
{
    // Date.now() cannot fail in a page; Node's script ends the run itself,
    // with its line, on a reading that is no time. Floor division: before
    // 1970 the milliseconds still count up from the whole second below.
    const auto time = static_cast<std::int64_t>(page_clock());
    std::int64_t seconds = time / 1000;
    std::int64_t milliseconds = time % 1000;
    if (milliseconds < 0) {
        seconds -= 1;
        milliseconds += 1000;
    }
    now = {seconds, static_cast<std::uint16_t>(milliseconds)};
    return true;
}

bool key_waiting()
{
    return page_key_pressed();
}

bool write_message(const char *text)
{
    // Text appended to the page cannot fail to arrive; Node's script ends
    // the run itself, with its line, when a write fails.
    page_write(text);
    return true;
}

bool write_text(const char *text)
{
    page_print(text);
    return true;
}

bool slash_options()
{
    // The page's field is a command line's argument, not a DOS one's.
    return false;
}

bool sleep_until(std::int64_t target_seconds)
{
    // Skipped when the run is rewound into page_sleep, so the saved stack
    // is not lost on the way back in.
    run_stack.top = run_stack.stack;
    run_stack.end = run_stack.stack + sizeof run_stack.stack;
    // A timer (the page) has no failure to report, and waits at least its
    // time. Atomics.wait (Node) may return early; Node's script ends the
    // run itself, with its line, when it does so again and again.
    page_sleep(static_cast<double>(target_seconds) * 1000.0, &run_stack);
    return true;
}

// One run of the program, as if started with the argument on its command
// line, after "--clean" unless clean is 0. Returns the exit status, or
// nothing of use when the run was only unwound to wait.
extern "C" [[clang::export_name("run")]] int run(const char *argument,
                                                 int clean)
{
    // Static, so that nothing of the run lives on the C stack, which the
    // page abandons with the instance when it stops a run.
    static const char *argv[] = {"jokemsg", nullptr, nullptr, nullptr};
    argv[1] = clean != 0 ? "--clean" : argument;
    argv[2] = clean != 0 ? argument : nullptr;
    return driver_main(clean != 0 ? 3 : 2, argv);
}

// Whether a command line that starts with this argument asks for a clean
// run, so that Node can hand its first two arguments over as a mode and a
// count.
extern "C" [[clang::export_name("clean_option")]] int
clean_option_export(const char *argument)
{
    return clean_option(argument, slash_options()) ? 1 : 0;
}

// The address of room for an argument of size bytes and its NUL: new
// pages of memory, past all the module holds, so that any length the
// page's field or Node's command line gives is the program's to read. The
// caller copies the bytes there; new memory is zero, the NUL with it.
// Memory that cannot grow ends the call in a trap, which the caller sees
// as an error, as a program the system gives no memory to does not start.
extern "C" [[clang::export_name("argument_room")]] std::size_t
argument_room(std::size_t size)
{
    constexpr std::size_t page = 65536;
    const std::size_t first = __builtin_wasm_memory_grow(0, size / page + 1);
    if (first == static_cast<std::size_t>(-1))
        __builtin_trap();
    return first * page;
}

// The count a run with the argument prints, so that the page can say how
// many messages it has left. An argument that asks for a clean run leaves
// the run without a count, which is then 1.
extern "C" [[clang::export_name("count")]] std::uint32_t
count(const char *argument)
{
    return clean_option(argument, slash_options()) ? 1 : parse_count(argument);
}

// The core's usage, which the page answers with a help of its own: a
// terminal's words (Ctrl-C, the manual page) name nothing on the page.
// Told by what the core printed, so whatever asks the core for its usage
// shows the page's help.
extern "C" [[clang::export_name("usage_text")]] const char *usage_text()
{
    return USAGE_TEXT;
}
