// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <ctime>

#include <poll.h>

#include "platform.h"

clock_reading read_clock()
{
    // time() can lag the true second by a scheduler tick; this cannot.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return {static_cast<std::int64_t>(now.tv_sec),
            static_cast<std::uint16_t>(now.tv_nsec / 1000000)};
}

bool key_waiting()
{
    // A zero timeout only asks; nothing is read. A closed stdin answers
    // POLLNVAL, which is as good as no key.
    pollfd input{0, POLLIN, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
}

bool slash_options()
{
    // Here "/?" and "/C" are paths, and counts of 0 as any other word.
    return false;
}
