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
    std::int64_t reading = 0;
    while (reading < target) {
        if (!read_clock(now))
            return false;
        reading = now.seconds;
        key_waiting();
        if (reading < target && !sleep_until(target))
            return false;
    }
    return true;
}
