// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause's sleep where the C library has no clock_nanosleep (macOS), or
// where the build asks for it (JOKEMSG_RELATIVE_SLEEP).

#include <cerrno>
#include <ctime>

#include "platform.h"
#include "posix_time.h"

bool sleep_until(std::int64_t target_seconds)
{
    // nanosleep counts elapsed time, not the wall clock. Sleeping at most
    // a second at a time notices within a second a clock that is set
    // during the pause; the caller reads the clock again after each sleep.
    timespec now{};
    if (!read_realtime(now))
        return false;
    const timespec left = time_left(now, target_seconds);
    if (left.tv_sec == 0 && left.tv_nsec == 0)
        return true;
    // Interrupted, it sleeps what it has left, once; the program handles no
    // signal, so a second interruption is taken for a refusal.
    timespec rest = left;
    if (nanosleep(&left, &rest) == 0)
        return true;
    if (errno == EINTR) {
        const timespec again = rest;
        if (nanosleep(&again, &rest) == 0)
            return true;
    }
    // Refused: what is left through another call. Asking again would fail
    // at once, over and over.
    return poll_sleep(rest);
}
