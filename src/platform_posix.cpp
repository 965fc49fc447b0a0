// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <ctime>

#include <poll.h>

#include "platform.h"
#include "time_posix.h"

bool read_clock(clock_reading &now)
{
    // time() can lag the true second by a scheduler tick; this cannot.
    timespec time{};
    if (!read_realtime(time))
        return false;
    now = {static_cast<std::int64_t>(time.tv_sec),
           static_cast<std::uint16_t>(time.tv_nsec / 1000000)};
    return true;
}

bool key_waiting()
{
    // A zero timeout only asks; nothing is read. A closed stdin answers
    // POLLNVAL, and a failed poll -1, both as good as no key.
    pollfd input{0, POLLIN, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
}

bool slash_options()
{
    // Here "/?" and "/C" are paths, and counts of 0 as any other word.
    return false;
}

void hold_own_console()
{
    // A terminal outlives the programs that run in it.
}

int main(int argc, char **argv)
{
    return hosted_main(argc, argv);
}
