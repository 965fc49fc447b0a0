// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// A file of its own, so that a test program can link the pause without the
// driver's entry point.
#include "driver.h"
#include "platform.h"

bool wait_seconds(std::int16_t seconds)
{
    clock_reading now{};
    if (!read_clock(now))
        return false;
    const std::int64_t target = now.seconds + seconds;
    // The clock is read before the first comparison, not taken as 0: a
    // clock set before 1970 has targets of 0 and less, which a reading of
    // 0 would count as reached.
    for (;;) {
        if (!read_clock(now))
            return false;
        key_waiting();
        if (now.seconds >= target)
            return true;
        if (!sleep_until(target))
            return false;
    }
}
