// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The build sets _WIN32_WINNT to the oldest Windows the program starts on
// (cmake/windows.cmake).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <tlhelp32.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "file_time_windows.h"
#include "platform.h"

// Sleep counts elapsed time, not the wall clock. Waking at least this often
// notices a clock that is set during the pause.
constexpr std::int64_t LONGEST_SLEEP_MS = 1000;

using file_time_clock = void(WINAPI *)(FILETIME *);

// The precise clock came with Windows 8; imported, it would keep the
// program from starting on any earlier Windows, whose clock advances only
// at each timer tick (about 16 ms, unless a program asks for less), so
// the seed's milliseconds then come from that.
static file_time_clock system_clock()
{
    static file_time_clock found = nullptr;
    if (found != nullptr)
        return found;
    found = GetSystemTimeAsFileTime;
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC precise =
        kernel == nullptr
            ? nullptr
            : GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime");
    // Through the type of no parameters and no result, which converts to
    // any function's without a warning.
    if (precise != nullptr)
        found = reinterpret_cast<file_time_clock>(
            reinterpret_cast<void (*)()>(precise));
    return found;
}

// The top bit of a FILETIME that a clock gives is never set: that would be
// a time past the year 30000.
constexpr DWORD NO_TIME = 0xFFFFFFFF;
constexpr DWORD TOP_BIT = 0x80000000;

static bool ticks_now(std::int64_t &ticks)
{
    // The clock calls answer nothing, so a call that returns having
    // written no time can only be told by the reading it was handed,
    // which no clock gives.
    FILETIME now{NO_TIME, NO_TIME};
    system_clock()(&now);
    if ((now.dwHighDateTime & TOP_BIT) != 0) {
        report_problem("cannot read the clock", "the system gave no time");
        return false;
    }
    ticks = file_time_ticks(now.dwHighDateTime, now.dwLowDateTime);
    return true;
}

bool read_clock(clock_reading &now)
{
    std::int64_t ticks = 0;
    if (!ticks_now(ticks))
        return false;
    now = reading_from_file_time(ticks);
    return true;
}

bool slash_options()
{
    return true;
}

static bool console_key_waiting(HANDLE input)
{
    // Peeking leaves every event in the buffer. Mouse, focus and key-up
    // events are not keys; more events than fit here are taken as a key.
    INPUT_RECORD events[64];
    DWORD count = 0;
    if (PeekConsoleInputW(input, events, 64, &count) == 0)
        return false;
    for (DWORD i = 0; i < count; ++i)
        if (events[i].EventType == KEY_EVENT &&
            events[i].Event.KeyEvent.bKeyDown != 0)
            return true;
    return count == 64;
}

bool key_waiting()
{
    // _isatty is true for the NUL device, so the console is recognised by
    // its mode instead.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode) != 0)
        return console_key_waiting(input);
    DWORD available = 0;
    return GetFileType(input) == FILE_TYPE_PIPE &&
           PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) !=
               0 &&
           available > 0;
}

// How many early wake-ups, each a return before the target second having
// slept less than half of what was asked by the performance counter and
// by the wall clock, a pause takes from Sleep before it waits on the
// program's own process instead, which ends only with the program. Sleep
// rounds to the timer's tick, so a sleep somewhat short of what was asked
// is no early one; a sleep that returns at once is.
constexpr int MOST_EARLY_WAKE_UPS = 3;

// The performance counter, which counts time passing whatever the wall
// clock is set to, in ticks of 100 ns; false where it cannot be read (it
// can, from XP on), and then no wake-up is taken for an early one.
static bool counter_ticks(std::int64_t &ticks)
{
    constexpr std::int64_t TICKS_PER_SECOND = 10000000;
    LARGE_INTEGER count{}, frequency{};
    if (QueryPerformanceCounter(&count) == 0 ||
        QueryPerformanceFrequency(&frequency) == 0 || frequency.QuadPart <= 0)
        return false;
    ticks = count.QuadPart / frequency.QuadPart * TICKS_PER_SECOND +
            count.QuadPart % frequency.QuadPart * TICKS_PER_SECOND /
                frequency.QuadPart;
    return true;
}

// A wait on the program's own process, which is signalled only once it
// has ended, lasts as long as was asked; on failure reports it and
// returns false.
static bool wait_on_own_process(DWORD milliseconds)
{
    if (WaitForSingleObject(GetCurrentProcess(), milliseconds) == WAIT_TIMEOUT)
        return true;
    report_problem("cannot sleep", "the system refused to wait");
    return false;
}

// Sleeps that long, through Sleep or, once that has woken early too often,
// the wait; slept_short tells whether the performance counter saw less
// than half of it pass.
static bool counted_sleep(std::int64_t milliseconds, bool through_sleep,
                          bool &slept_short)
{
    std::int64_t before = 0;
    const bool counted = counter_ticks(before);
    // Sleep answers nothing, and so cannot be refused.
    if (through_sleep)
        Sleep(static_cast<DWORD>(milliseconds));
    else if (!wait_on_own_process(static_cast<DWORD>(milliseconds)))
        return false;
    std::int64_t after = 0;
    slept_short = counted && counter_ticks(after) &&
                  (after - before) * 2 < milliseconds * TICKS_PER_MILLISECOND;
    return true;
}

bool sleep_until(std::int64_t target_seconds)
{
    // Counted per pause; each pause has a target of its own, later than
    // the last one's. A sleep that came back short is only an early
    // wake-up once the pause goes on, and only where the wall clock shows
    // it short too: the counter alone may be one processor's, run apart
    // from another's on some machines, and the wall clock alone may have
    // been set back meanwhile.
    static std::int64_t pause_target = 0;
    static int early_wake_ups = 0;
    static bool counted_short = false;
    static std::int64_t slept_from = 0;
    static std::int64_t asked = 0;
    if (target_seconds != pause_target) {
        pause_target = target_seconds;
        early_wake_ups = 0;
        counted_short = false;
    }
    std::int64_t now = 0;
    if (!ticks_now(now))
        return false;
    const std::int64_t remaining = file_time_from_seconds(target_seconds) - now;
    if (remaining <= 0)
        return true;
    if (counted_short && (now - slept_from) * 2 < asked &&
        ++early_wake_ups > MOST_EARLY_WAKE_UPS) {
        report_problem("cannot sleep", "the system's sleeps return at once");
        return false;
    }
    // Rounding up lands past the second boundary, not just short of it.
    std::int64_t ms =
        (remaining + TICKS_PER_MILLISECOND - 1) / TICKS_PER_MILLISECOND;
    if (ms > LONGEST_SLEEP_MS)
        ms = LONGEST_SLEEP_MS;
    slept_from = now;
    asked = ms * TICKS_PER_MILLISECOND;
    return counted_sleep(ms, early_wake_ups < MOST_EARLY_WAKE_UPS,
                         counted_short);
}

// A key that is only held down for another (Shift, Ctrl, Alt and the
// locks) does not close the window, so that Ctrl-C reaches the console,
// which ends the program with it while its input is processed, as it is
// unless a program says otherwise.
static bool closing_key(const KEY_EVENT_RECORD &key)
{
    switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return false;
    default:
        return key.bKeyDown != 0;
    }
}

static bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

// Whether another program started this one. Wine starts a program typed
// on a Unix terminal with no parent, and gives it a console of its own on
// that terminal, which stays when the program ends.
static bool started_by_a_program()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    const DWORD self = GetCurrentProcessId();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = Process32FirstW(snapshot, &entry) != 0;
    while (found && entry.th32ProcessID != self)
        found = Process32NextW(snapshot, &entry) != 0;
    (void)CloseHandle(snapshot);
    return found && entry.th32ParentProcessID != 0;
}

// Whether a person can see the console's window. A program started with
// CREATE_NO_WINDOW (by a launcher, a scheduled task) has a console with no
// window at all, and one whose starter hid the window is told so at its
// start. Whether the window is visible cannot tell: where Windows Terminal
// hosts the console, its window is a pseudo-console's, never visible, and
// a double click there must still keep the messages on the screen.
static bool window_seen()
{
    if (GetConsoleWindow() == nullptr)
        return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) == 0 ||
           startup.wShowWindow != SW_HIDE;
}

// The console answers a read with no event when another process waiting
// on it has gone, so one such answer is waited past; several in a row come
// from a console with nothing left to wait on, which would be asked again
// and again at once.
constexpr int MOST_EMPTY_READS = 3;

static void wait_for_closing_key(HANDLE input)
{
    INPUT_RECORD event{};
    DWORD count = 0;
    int empty_reads = 0;
    while (empty_reads < MOST_EMPTY_READS) {
        // A read the console refuses ends the wait: there is nothing to
        // wait on.
        if (ReadConsoleInputW(input, &event, 1, &count) == 0)
            return;
        if (count == 0) {
            ++empty_reads;
            continue;
        }
        empty_reads = 0;
        if (event.EventType == KEY_EVENT && closing_key(event.Event.KeyEvent))
            return;
    }
}

void hold_own_console()
{
    // A console with no other process on it was opened for this one, by a
    // double click, and closes with it, taking the messages along; in any
    // other console they stay where they were written. A console nobody
    // can see is held for nobody, and a key would never come.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1)
        return;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!is_console(input) || !is_console(output) || !window_seen() ||
        !started_by_a_program())
        return;
    // Keys pressed while the messages came were not meant as this answer.
    (void)FlushConsoleInputBuffer(input);
    static const wchar_t prompt[] =
        L"\r\nPress a key to close this window.\r\n";
    DWORD written = 0;
    (void)WriteConsoleW(output, prompt, sizeof prompt / sizeof prompt[0] - 1,
                        &written, nullptr);
    wait_for_closing_key(input);
}

// What every character outside ASCII becomes in the arguments the core
// reads: a byte outside ASCII too, which is neither a digit, a sign, a
// space nor a letter of an option.
constexpr char NOT_ASCII = '\x80';

// The argument as bytes, in its own memory, which holds two bytes for each
// of its characters: each byte is written where its character was read,
// or before it.
static const char *narrowed(wchar_t *argument)
{
    auto *bytes = reinterpret_cast<char *>(argument);
    std::size_t i = 0;
    for (; argument[i] != L'\0'; ++i)
        bytes[i] =
            argument[i] < 0x80 ? static_cast<char>(argument[i]) : NOT_ASCII;
    bytes[i] = '\0';
    return bytes;
}

// The command line as Windows holds it, in UTF-16. The C library's main
// would take it through the ANSI code page, whose best-fit conversion
// turns lookalikes into the ASCII they resemble (U+FF12 into "2", U+2212
// into "-", U+FF0F into "/"), so that an argument would ask for what none
// of its characters is. The build links with -municode for this entry.
int wmain(int argc, wchar_t **argv)
{
    auto **arguments = static_cast<const char **>(std::malloc(
        (static_cast<std::size_t>(argc) + 1) * sizeof(const char *)));
    if (arguments == nullptr) {
        report_failure("cannot read the arguments", ENOMEM);
        return 1;
    }
    for (int i = 0; i < argc; ++i)
        arguments[i] = narrowed(argv[i]);
    arguments[argc] = nullptr;
    return hosted_main(argc, arguments);
}
