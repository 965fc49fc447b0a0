// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause's sleep where the C library has clock_nanosleep (Linux,
// FreeBSD).

#include <ctime>

#include "platform.h"

void sleep_until(std::int64_t target_seconds)
{
    // An absolute sleep on the realtime clock follows the clock when it is
    // set while we wait, so the pause still ends at the target second.
    // Input that is waiting makes stdin always ready, so poll() with a
    // timeout could not serve as the sleep.
    timespec target{};
    target.tv_sec = static_cast<time_t>(target_seconds);
    clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &target, nullptr);
}
