// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause's sleep where the C library has clock_nanosleep (Linux,
// FreeBSD).

#include <cerrno>
#include <ctime>

#include "platform.h"
#include "posix_time.h"

static int sleep_to(const timespec &target)
{
    return clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &target, nullptr);
}

bool sleep_until(std::int64_t target_seconds)
{
    // An absolute sleep on the realtime clock follows the clock when it is
    // set while we wait, so the pause still ends at the target second.
    // Input that is waiting makes stdin always ready, so poll() on it could
    // not serve as the sleep. The program handles no signal, so a second
    // interruption in a row is taken for a system that refuses the call.
    timespec target{};
    target.tv_sec = static_cast<time_t>(target_seconds);
    int error = sleep_to(target);
    if (error == EINTR)
        error = sleep_to(target);
    if (error == 0)
        return true;
    // Refused (a sandbox's filter, an emulator that lacks the call): the
    // time left, a second at most, through another call. Asking again
    // would fail at once, over and over.
    timespec now{};
    return read_realtime(now) && poll_sleep(time_left(now, target_seconds));
}
