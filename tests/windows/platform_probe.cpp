// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Stands in for the core under the Windows platform file, whose entry point
// calls driver_main. Each command exercises one platform function and prints
// what it returned:
//   key        whether a key is waiting: 1 or 0
//   clock      the clock reading as seconds.milliseconds
//   pause N    a pause of N seconds done as wait_seconds does it, with the
//              readings at both ends, the sleeps taken and the CPU time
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

static int run_pause(int seconds)
{
    const clock_reading start = read_clock();
    const std::int64_t target = start.seconds + seconds;
    const long long cpu_before = cpu_milliseconds();
    clock_reading reading{0, 0};
    int sleeps = 0;
    while (reading.seconds < target) {
        reading = read_clock();
        key_waiting();
        if (reading.seconds < target) {
            sleep_until(target);
            ++sleeps;
        }
    }
    std::printf("start %lld.%03u end %lld.%03u sleeps %d cpu_ms %lld\n",
                static_cast<long long>(start.seconds), start.milliseconds,
                static_cast<long long>(reading.seconds), reading.milliseconds,
                sleeps, cpu_milliseconds() - cpu_before);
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
        const clock_reading now = read_clock();
        std::printf("%lld.%03u\n", static_cast<long long>(now.seconds),
                    now.milliseconds);
        return 0;
    }
    if (std::strcmp(command, "pause") == 0 && argc > 2)
        return run_pause(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: platform_probe key|clock|pause N\n");
    return 2;
}
