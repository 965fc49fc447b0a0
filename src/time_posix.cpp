// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "time_posix.h"

#include <cerrno>
#include <limits>

#include <poll.h>

#include "platform.h"

constexpr long NANOSECONDS_PER_MILLISECOND = 1000000;

std::int64_t nanoseconds_of(const timespec &time)
{
    return static_cast<std::int64_t>(time.tv_sec) * NANOSECONDS_PER_SECOND +
           time.tv_nsec;
}

static bool read_written(clockid_t clock, timespec &now)
{
    // The nanoseconds start out of range: a call that answers success
    // without writing the time leaves them so.
    now.tv_sec = 0;
    now.tv_nsec = -1;
    const int answer = clock_gettime(clock, &now);
    if (answer == -1) {
        report_failure("cannot read the clock", errno);
        return false;
    }
    // Only -1 sets errno: any other answer but 0 has no reason to tell.
    if (answer != 0) {
        report_problem("cannot read the clock",
                       "clock_gettime gave an answer that it never gives");
        return false;
    }
    if (now.tv_nsec >= 0 && now.tv_nsec < NANOSECONDS_PER_SECOND)
        return true;
    report_problem("cannot read the clock", "the system gave no time");
    return false;
}

// The pause's latest reading, made just before each of its sleeps.
static timespec latest{};

bool read_realtime(timespec &now)
{
    if (!read_written(CLOCK_REALTIME, now))
        return false;
    latest = now;
    return true;
}

// The clock that counts the time slept, whatever the realtime clock is set
// to meanwhile.
static bool read_monotonic(std::int64_t &nanoseconds)
{
    timespec now{};
    if (!read_written(CLOCK_MONOTONIC, now))
        return false;
    nanoseconds = nanoseconds_of(now);
    return true;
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

// Sleeps the time given through poll() with no descriptors. Sleeps again
// once when interrupted. On failure reports the reason on standard error
// and returns false.
static bool poll_sleep(const timespec &time)
{
    // Rounded up, so that the sleep lands past the second boundary, not
    // just short of it. Input that is waiting would end a poll on stdin at
    // once, so no descriptor is given: poll() is only a timer here.
    const int milliseconds = static_cast<int>(
        time.tv_sec * 1000 + (time.tv_nsec + NANOSECONDS_PER_MILLISECOND - 1) /
                                 NANOSECONDS_PER_MILLISECOND);
    int answer = poll(nullptr, 0, milliseconds);
    // The program handles no signal, so an interruption is rare; a second
    // one in a row is taken for a system that refuses the call.
    if (answer == -1 && errno == EINTR)
        answer = poll(nullptr, 0, milliseconds);
    if (answer == 0)
        return true;
    if (answer == -1)
        report_failure("cannot sleep", errno);
    else if (answer > 0)
        report_problem("cannot sleep",
                       "poll reported a descriptor ready, with none given");
    else
        report_problem("cannot sleep",
                       "poll gave an answer that it never gives");
    return false;
}

// Whether the realtime clock moved on by at least that many nanoseconds
// from one reading to the other.
static bool moved_on_by(const timespec &from, const timespec &to,
                        std::int64_t nanoseconds)
{
    // A clock set so far that its seconds overflow a count of nanoseconds
    // decides alone, whatever was asked. The bound is worked out by the
    // compiler: a division at run time would take a 32-bit processor's
    // 64-bit division from the shared libgcc.
    constexpr std::int64_t most_seconds =
        std::numeric_limits<std::int64_t>::max() / NANOSECONDS_PER_SECOND - 1;
    const std::int64_t seconds = static_cast<std::int64_t>(to.tv_sec) -
                                 static_cast<std::int64_t>(from.tv_sec);
    if (seconds > most_seconds)
        return true;
    if (seconds < -most_seconds)
        return false;
    return seconds * NANOSECONDS_PER_SECOND + (to.tv_nsec - from.tv_nsec) >=
           nanoseconds;
}

bool watched_sleep(std::int64_t target_seconds, own_sleep sleep)
{
    // Counted per pause; each pause has a target of its own, later than
    // the last one's. A sleep that came back short by the monotonic clock
    // is only an early wake-up once the pause goes on (short of the
    // target, the clock had not been set to it meanwhile), and only when
    // the realtime clock, read just before this call, shows it too: a
    // monotonic clock that stands still or runs back, as a hypervisor's
    // may, makes a full sleep look short by it alone.
    static std::int64_t pause_target = 0;
    static int early_wake_ups = 0;
    static bool came_back_short = false;
    static timespec slept_from{};
    static std::int64_t asked_then = 0;
    if (target_seconds != pause_target) {
        pause_target = target_seconds;
        early_wake_ups = 0;
        came_back_short = false;
    }
    if (came_back_short && !moved_on_by(slept_from, latest, asked_then) &&
        ++early_wake_ups > MOST_EARLY_WAKE_UPS) {
        report_problem("cannot sleep", "the system's sleeps return at once");
        return false;
    }
    came_back_short = false;
    std::int64_t before = 0;
    if (!read_monotonic(before))
        return false;
    std::int64_t asked = 0;
    bool polled = early_wake_ups >= MOST_EARLY_WAKE_UPS;
    if (!polled && sleep(latest, target_seconds, asked) != 0) {
        // Refused (a sandbox's filter, an emulator that lacks the call):
        // the time left through another call. Asking again would fail at
        // once, over and over.
        polled = true;
        if (!read_monotonic(before) || !read_realtime(latest))
            return false;
    }
    if (polled) {
        const timespec left = time_left(latest, target_seconds);
        asked = nanoseconds_of(left);
        if (!poll_sleep(left))
            return false;
    }
    std::int64_t after = 0;
    if (!read_monotonic(after))
        return false;
    came_back_short = after - before < asked;
    slept_from = latest;
    asked_then = asked;
    return true;
}
