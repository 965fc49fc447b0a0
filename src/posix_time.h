// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_POSIX_TIME_H
#define JOKEMSG_POSIX_TIME_H

// The clock and the sleep that POSIX's platform files share.

#include <cstdint>
#include <ctime>

// The realtime clock. On failure reports the reason on standard error and
// returns false.
bool read_realtime(timespec &now);

// The time from now until the target second begins, a second at most;
// zero once it has begun. The pause reads the clock again after each
// sleep, so a clock set meanwhile is noticed within a second.
timespec time_left(const timespec &now, std::int64_t target_seconds);

// Sleeps the time given through poll() with no descriptors, the sleep that
// stands in when the pause's own sleep call fails. Sleeps again once when
// interrupted. On failure reports the reason on standard error and returns
// false.
bool poll_sleep(const timespec &time);

#endif
