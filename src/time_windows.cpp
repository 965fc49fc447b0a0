// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The wall clock, which the clock reading and the pause share.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "file_time_windows.h"
#include "platform.h"
#include "time_windows.h"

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

bool ticks_now(std::int64_t &ticks)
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
