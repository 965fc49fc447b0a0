// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_TIME_POSIX_H
#define JOKEMSG_TIME_POSIX_H

// The clock and the sleep that POSIX's platform files share.

#include <cstdint>
#include <ctime>

constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;

// A time as a count of nanoseconds.
std::int64_t nanoseconds_of(const timespec &time);

// The realtime clock, its reading kept as the latest. A reading the system
// answers but did not write, or wrote out of range, is refused like one it
// refuses: the reason goes to standard error and it returns false.
bool read_realtime(timespec &now);

// The time from now until the target second begins, a second at most;
// zero once it has begun. The pause reads the clock again after each
// sleep, so a clock set meanwhile is noticed within a second.
timespec time_left(const timespec &now, std::int64_t target_seconds);

// The pause's own sleep toward the target second, from now: sets asked to
// the nanoseconds it asks the system to sleep and returns 0, or the error
// number of a refusal.
using own_sleep = int (*)(const timespec &now, std::int64_t target_seconds,
                          std::int64_t &asked);

// How many early wake-ups, each one a return before the target second
// having slept less than was asked by the monotonic clock and by the
// realtime one, a pause takes from its own sleep before it sleeps through
// poll() instead.
constexpr int MOST_EARLY_WAKE_UPS = 3;

// One sleep of the pause toward the target second, from the latest
// reading of the realtime clock, which the pause makes just before each
// sleep: through the pause's own sleep, or through poll() when that is
// refused or has woken early MOST_EARLY_WAKE_UPS times in this pause. A
// poll() that wakes early too, or fails, stops the pause: the reason goes
// to standard error and it returns false.
bool watched_sleep(std::int64_t target_seconds, own_sleep sleep);

#endif
