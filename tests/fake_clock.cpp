// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The test clock (test_clock.h), preloaded into the program in place of
// the C library's clock and sleep calls. It stands in for libfaketime in a
// cross build, since Debian builds that for this machine's processor only,
// and its version 0.9.10 knows nothing of the calls that 32-bit glibc
// makes for a 64-bit time_t (__clock_gettime64, __clock_nanosleep_time64,
// __nanosleep64). Built with the program's own flags, the functions below
// take those names there, so a program that calls the 32-bit ones reads
// the real clock and fails its test. Everywhere, it is the clock that can
// be set during a pause and that logs each reading and sleep.

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <threads.h>
#include <unistd.h>

#include "test_clock.h"

namespace {

constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;

test_clock_id clock_of(clockid_t clock)
{
    if (clock == CLOCK_REALTIME)
        return test_clock_id::realtime;
    if (clock == CLOCK_MONOTONIC)
        return test_clock_id::monotonic;
    test_clock_refuse("a clock other than CLOCK_REALTIME or CLOCK_MONOTONIC");
}

std::int64_t nanoseconds_of(const timespec &time)
{
    return static_cast<std::int64_t>(time.tv_sec) * NANOSECONDS_PER_SECOND +
           time.tv_nsec;
}

// Sets the clock up with descriptors 0 to 2 taken, so that its log is not
// opened in place of a standard stream the test closed: the program must
// still find that one closed.
void set_up_clear_of_standard_streams()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Each closed one of the three and one more come back, at most.
    int held[STDERR_FILENO + 2];
    int count = 0;
    while (count < STDERR_FILENO + 2) {
        const int file = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (file < 0)
            break;
        held[count++] = file;
        if (file > STDERR_FILENO)
            break;
    }
    test_clock_set_up();
    for (int i = 0; i < count; ++i)
        (void)close(held[i]);
}

} // namespace

// timespec_get and thrd_sleep reach the clock inside the C library, not
// through the calls defined here.
std::int64_t real_nanoseconds()
{
    timespec now{};
    (void)std::timespec_get(&now, TIME_UTC);
    return nanoseconds_of(now);
}

void real_sleep(std::int64_t nanoseconds)
{
    timespec time{};
    time.tv_sec = static_cast<time_t>(nanoseconds / NANOSECONDS_PER_SECOND);
    time.tv_nsec = static_cast<long>(nanoseconds % NANOSECONDS_PER_SECOND);
    (void)thrd_sleep(&time, nullptr);
}

extern "C" int clock_gettime(clockid_t clock, timespec *now) noexcept
{
    set_up_clear_of_standard_streams();
    const std::int64_t value = test_clock_read(clock_of(clock));
    // Floored, so that a time before 1970 keeps tv_nsec in 0 to 999999999.
    std::int64_t seconds = value / NANOSECONDS_PER_SECOND;
    std::int64_t part = value % NANOSECONDS_PER_SECOND;
    if (part < 0) {
        seconds -= 1;
        part += NANOSECONDS_PER_SECOND;
    }
    now->tv_sec = static_cast<time_t>(seconds);
    now->tv_nsec = static_cast<long>(part);
    return 0;
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec *time,
                               timespec * /*remaining*/)
{
    set_up_clear_of_standard_streams();
    if (time->tv_nsec < 0 || time->tv_nsec >= NANOSECONDS_PER_SECOND)
        return EINVAL;
    // A relative sleep counts time passing on either clock.
    const test_clock_id on = clock_of(clock);
    if (flags == TIMER_ABSTIME)
        test_clock_sleep_until(on, nanoseconds_of(*time));
    else
        test_clock_sleep_for(nanoseconds_of(*time));
    return 0;
}

extern "C" int nanosleep(const timespec *time, timespec * /*remaining*/)
{
    set_up_clear_of_standard_streams();
    if (time->tv_nsec < 0 || time->tv_nsec >= NANOSECONDS_PER_SECOND) {
        errno = EINVAL;
        return -1;
    }
    test_clock_sleep_for(nanoseconds_of(*time));
    return 0;
}
