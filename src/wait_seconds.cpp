// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// A file of its own, so that a test program can link the pause without the
// driver's entry point.
#include "driver.h"
#include "platform.h"

void wait_seconds(std::int16_t seconds)
{
    const std::int64_t target = read_clock().seconds + seconds;
    std::int64_t reading = 0;
    while (reading < target) {
        reading = read_clock().seconds;
        key_waiting();
        if (reading < target)
            sleep_until(target);
    }
}
