// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause's sleep where the C library has no clock_nanosleep (macOS), or
// where the build asks for it (JOKEMSG_RELATIVE_SLEEP).

#include <cerrno>
#include <ctime>

#include "platform.h"
#include "time_posix.h"

// The error number of nanosleep's answer, 0 for none; an answer it never
// gives, which sets no errno, is a refusal all the same.
static int refusal(int answer)
{
    if (answer == 0)
        return 0;
    return answer == -1 && errno != 0 ? errno : EINVAL;
}

static int sleep_for(const timespec &now, std::int64_t target_seconds,
                     std::int64_t &asked)
{
    // nanosleep counts elapsed time, not the wall clock. Sleeping at most
    // a second at a time notices within a second a clock that is set
    // during the pause; the caller reads the clock again after each sleep.
    const timespec left = time_left(now, target_seconds);
    asked = nanoseconds_of(left);
    // Interrupted, it sleeps what it has left, once; the program handles no
    // signal, so a second interruption is taken for a refusal.
    timespec rest = left;
    const int answer = nanosleep(&left, &rest);
    if (answer == 0)
        return 0;
    if (answer != -1 || errno != EINTR)
        return refusal(answer);
    const timespec again = rest;
    return refusal(nanosleep(&again, &rest));
}

bool sleep_until(std::int64_t target_seconds)
{
    return watched_sleep(target_seconds, sleep_for);
}
