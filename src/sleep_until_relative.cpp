// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause's sleep where the C library has no clock_nanosleep (macOS), or
// where the build asks for it (JOKEMSG_RELATIVE_SLEEP).

#include <ctime>

#include "platform.h"

constexpr long NANOSECONDS_PER_SECOND = 1000000000;

void sleep_until(std::int64_t target_seconds)
{
    // nanosleep counts elapsed time, not the wall clock. Sleeping at most
    // a second at a time notices within a second a clock that is set
    // during the pause; the caller reads the clock again after each sleep.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec >= target_seconds)
        return;
    // Whole seconds are compared first, so that a clock set far back
    // cannot overflow a count of nanoseconds.
    timespec left{};
    left.tv_sec = 1;
    if (target_seconds - now.tv_sec == 1 && now.tv_nsec > 0) {
        left.tv_sec = 0;
        left.tv_nsec = NANOSECONDS_PER_SECOND - now.tv_nsec;
    }
    nanosleep(&left, nullptr);
}
