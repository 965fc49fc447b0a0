// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The test clock as the Windows platform file sees it, through the calls
// that clock_hooks.h replaces. Not including that header, this file calls
// the system's own.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "test_clock.h"

constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;
constexpr std::int64_t NANOSECONDS_PER_TICK = 100;
constexpr std::int64_t TICKS_PER_SECOND = 10000000;
constexpr std::int64_t SECONDS_1601_TO_1970 = 11644473600;

void hooked_file_time(FILETIME *now)
{
    const std::int64_t value = test_clock_read(test_clock_id::realtime);
    std::int64_t seconds = value / NANOSECONDS_PER_SECOND;
    std::int64_t part = value % NANOSECONDS_PER_SECOND;
    if (part < 0) {
        seconds -= 1;
        part += NANOSECONDS_PER_SECOND;
    }
    const auto ticks = static_cast<std::uint64_t>(
        (seconds + SECONDS_1601_TO_1970) * TICKS_PER_SECOND +
        part / NANOSECONDS_PER_TICK);
    now->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    now->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
}

// Sleep counts time passing, whatever the clock is set to.
void hooked_sleep(DWORD milliseconds)
{
    test_clock_sleep_for(static_cast<std::int64_t>(milliseconds) * 1000000);
}

std::int64_t real_nanoseconds()
{
    LARGE_INTEGER count{}, frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return count.QuadPart / frequency.QuadPart * NANOSECONDS_PER_SECOND +
           count.QuadPart % frequency.QuadPart * NANOSECONDS_PER_SECOND /
               frequency.QuadPart;
}

void real_sleep(std::int64_t nanoseconds)
{
    Sleep(static_cast<DWORD>(nanoseconds / 1000000 + 1));
}
