// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Stands in for the driver under the Windows platform, whose entry point
// calls driver_main. Each command exercises the platform and prints what
// it saw:
//   key        whether a key is waiting: 1 or 0
//   clock      the clock reading as seconds.milliseconds
//   pause N    the core's pause of N seconds (wait_seconds) on the real
//              clock: the platform's readings and sleeps during it, the
//              second it waits for (that of its first reading, plus N),
//              and its last two readings
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver.h"
#include "file_time_windows.h"
#include "platform.h"

namespace {

using file_time_clock = void(WINAPI *)(FILETIME *);

bool counting = false;
int sleeps = 0;
int readings = 0;
clock_reading first{};
clock_reading previous{};
clock_reading last{};
file_time_clock precise = nullptr;

void note_reading(const FILETIME *now)
{
    if (!counting)
        return;
    previous = last;
    last = reading_from_file_time(
        file_time_ticks(now->dwHighDateTime, now->dwLowDateTime));
    if (readings++ == 0)
        first = last;
}

void WINAPI counted_precise_clock(FILETIME *now)
{
    precise(now);
    note_reading(now);
}

void print_reading(const char *name, clock_reading reading)
{
    std::printf(" %s %lld.%03u", name, static_cast<long long>(reading.seconds),
                reading.milliseconds);
}

int run_pause(int seconds)
{
    counting = true;
    const bool waited = wait_seconds(static_cast<std::int16_t>(seconds));
    counting = false;
    if (!waited)
        return 1;
    std::printf("readings %d sleeps %d target %lld", readings, sleeps,
                static_cast<long long>(first.seconds + seconds));
    print_reading("previous", previous);
    print_reading("last", last);
    std::printf("\n");
    return 0;
}

} // namespace

// The clock's and the pause's calls (platform_counting_calls.cpp).
void counted_sleep(DWORD milliseconds)
{
    if (counting)
        ++sleeps;
    Sleep(milliseconds);
}

FARPROC WINAPI counted_lookup(HMODULE module, LPCSTR name)
{
    const FARPROC found = GetProcAddress(module, name);
    if (found == nullptr ||
        std::strcmp(name, "GetSystemTimePreciseAsFileTime") != 0)
        return found;
    // Through the type of no parameters and no result, which converts to
    // any function's without a warning.
    precise =
        reinterpret_cast<file_time_clock>(reinterpret_cast<void (*)()>(found));
    return reinterpret_cast<FARPROC>(
        reinterpret_cast<void (*)()>(counted_precise_clock));
}

void WINAPI counted_coarse_clock(FILETIME *now)
{
    GetSystemTimeAsFileTime(now);
    note_reading(now);
}

int driver_main(int argc, const char *const *argv)
{
    const char *command = argc > 1 ? argv[1] : "";
    if (std::strcmp(command, "key") == 0) {
        std::printf("%d\n", key_waiting() ? 1 : 0);
        return 0;
    }
    if (std::strcmp(command, "clock") == 0) {
        clock_reading now{};
        if (!read_clock(now))
            return 1;
        std::printf("%lld.%03u\n", static_cast<long long>(now.seconds),
                    now.milliseconds);
        return 0;
    }
    if (std::strcmp(command, "pause") == 0 && argc > 2)
        return run_pause(static_cast<int>(std::strtol(argv[2], nullptr, 10)));
    (void)std::fprintf(stderr, "usage: platform_probe key|clock|pause N\n");
    return 2;
}
