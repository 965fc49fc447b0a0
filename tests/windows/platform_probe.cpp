// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Stands in for the driver under the Windows platform file, whose entry
// point calls driver_main. Each command exercises the platform and prints
// what it saw:
//   key        whether a key is waiting: 1 or 0
//   clock      the clock reading as seconds.milliseconds
//   pause N    the core's pause of N seconds (wait_seconds), with the
//              readings before and after it, the platform's sleeps during
//              it and the CPU time it took
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver.h"
#include "platform.h"

static long long cpu_milliseconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME t) {
        return (static_cast<long long>(t.dwHighDateTime) << 32) |
               t.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 10000;
}

static int sleeps = 0;

// The platform file's Sleep (platform_counting_sleeps.cpp).
void counted_sleep(DWORD milliseconds)
{
    ++sleeps;
    Sleep(milliseconds);
}

static int run_pause(int seconds)
{
    clock_reading start{};
    clock_reading end{};
    if (!read_clock(start))
        return 1;
    const long long cpu_before = cpu_milliseconds();
    const bool waited = wait_seconds(static_cast<std::int16_t>(seconds));
    const long long cpu_ms = cpu_milliseconds() - cpu_before;
    if (!waited || !read_clock(end))
        return 1;
    std::printf("start %lld.%03u end %lld.%03u sleeps %d cpu_ms %lld\n",
                static_cast<long long>(start.seconds), start.milliseconds,
                static_cast<long long>(end.seconds), end.milliseconds, sleeps,
                cpu_ms);
    return 0;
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
        return run_pause(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: platform_probe key|clock|pause N\n");
    return 2;
}
