// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "posix_time.h"

#include <cerrno>

#include <poll.h>

#include "stdio_platform.h"

constexpr long NANOSECONDS_PER_SECOND = 1000000000;
constexpr long NANOSECONDS_PER_MILLISECOND = 1000000;

bool read_realtime(timespec &now)
{
    if (clock_gettime(CLOCK_REALTIME, &now) == 0)
        return true;
    report_failure("cannot read the clock", errno);
    return false;
}

timespec time_left(const timespec &now, std::int64_t target_seconds)
{
    // Whole seconds are compared first, so that a clock set far back
    // cannot overflow a count of nanoseconds.
    timespec left{};
    if (now.tv_sec >= target_seconds)
        return left;
    left.tv_sec = 1;
    if (target_seconds - now.tv_sec == 1 && now.tv_nsec > 0) {
        left.tv_sec = 0;
        left.tv_nsec = NANOSECONDS_PER_SECOND - now.tv_nsec;
    }
    return left;
}

bool poll_sleep(const timespec &time)
{
    // Rounded up, so that the sleep lands past the second boundary, not
    // just short of it. Input that is waiting would end a poll on stdin at
    // once, so no descriptor is given: poll() is only a timer here.
    const int milliseconds = static_cast<int>(
        time.tv_sec * 1000 + (time.tv_nsec + NANOSECONDS_PER_MILLISECOND - 1) /
                                 NANOSECONDS_PER_MILLISECOND);
    if (poll(nullptr, 0, milliseconds) == 0)
        return true;
    // The program handles no signal, so an interruption is rare; a second
    // one in a row is taken for a system that refuses the call.
    if (errno == EINTR && poll(nullptr, 0, milliseconds) == 0)
        return true;
    report_failure("cannot sleep", errno);
    return false;
}
