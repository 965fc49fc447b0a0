// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause's sleep where the C library has clock_nanosleep (Linux,
// FreeBSD).

#include <cerrno>
#include <ctime>

#include "platform.h"
#include "time_posix.h"

// Beyond a year the count of nanoseconds asked is held there: a sleep that
// long was asked of a clock set far back, and no sleep wakes early by that
// much.
constexpr std::int64_t LONGEST_ASKED_SECONDS = 31622400; // 366 days

static int sleep_to(const timespec &now, std::int64_t target_seconds,
                    std::int64_t &asked)
{
    // An absolute sleep on the realtime clock follows the clock when it is
    // set while we wait, so the pause still ends at the target second.
    // Input that is waiting makes stdin always ready, so poll() on it could
    // not serve as the sleep. The program handles no signal, so a second
    // interruption in a row is taken for a system that refuses the call.
    std::int64_t seconds = target_seconds - now.tv_sec;
    if (seconds > LONGEST_ASKED_SECONDS)
        seconds = LONGEST_ASKED_SECONDS;
    asked = seconds * NANOSECONDS_PER_SECOND - now.tv_nsec;
    timespec target{};
    target.tv_sec = static_cast<time_t>(target_seconds);
    int error =
        clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &target, nullptr);
    if (error == EINTR)
        error =
            clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &target, nullptr);
    return error;
}

bool sleep_until(std::int64_t target_seconds)
{
    return watched_sleep(target_seconds, sleep_to);
}
