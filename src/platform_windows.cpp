// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// GetSystemTimePreciseAsFileTime needs Windows 8 or later.
#define _WIN32_WINNT 0x0602
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform.h"

// FILETIME counts 100 ns ticks since 1601-01-01 00:00:00 UTC.
constexpr std::int64_t TICKS_PER_SECOND = 10000000;
constexpr std::int64_t TICKS_PER_MILLISECOND = 10000;
constexpr std::int64_t SECONDS_1601_TO_1970 = 11644473600;

// Sleep counts elapsed time, not the wall clock. Waking at least this often
// notices a clock that is set during the pause.
constexpr std::int64_t LONGEST_SLEEP_MS = 1000;

static std::int64_t ticks_now()
{
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
        now.dwLowDateTime);
}

clock_reading read_clock()
{
    // Splitting the ticks since 1601, which are never negative, keeps the
    // milliseconds in 0 to 999 even for a clock set before 1970.
    const std::int64_t ticks = ticks_now();
    return {ticks / TICKS_PER_SECOND - SECONDS_1601_TO_1970,
            static_cast<std::uint16_t>(ticks % TICKS_PER_SECOND /
                                       TICKS_PER_MILLISECOND)};
}

bool slash_help()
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

void sleep_until(std::int64_t target_seconds)
{
    const std::int64_t target_ticks =
        (target_seconds + SECONDS_1601_TO_1970) * TICKS_PER_SECOND;
    const std::int64_t remaining = target_ticks - ticks_now();
    if (remaining <= 0)
        return;
    // Rounding up lands past the second boundary, not just short of it.
    std::int64_t ms =
        (remaining + TICKS_PER_MILLISECOND - 1) / TICKS_PER_MILLISECOND;
    if (ms > LONGEST_SLEEP_MS)
        ms = LONGEST_SLEEP_MS;
    Sleep(static_cast<DWORD>(ms));
}
