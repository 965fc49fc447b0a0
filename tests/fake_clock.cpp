// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Preloaded into a cross build's program in place of libfaketime, which
// Debian builds for this machine's processor only, and whose version 0.9.10
// knows nothing of the calls that 32-bit glibc makes for a 64-bit time_t
// (__clock_gettime64, __clock_nanosleep_time64). Built with the program's
// own flags, the functions below take those names there, so a program
// that calls the 32-bit ones reads the real clock and fails its test.
//
// It reads the part of libfaketime's FAKETIME that the tests use:
//   "@YYYY-MM-DD hh:mm:ss[.fff]"     starts the clock there (UTC);
//   "@YYYY-MM-DD hh:mm:ss[.fff] iN"  and then steps it N whole seconds at
//                                    each reading instead of running.
// Only the realtime clock is faked, the only one jokemsg reads; any other
// use ends the program, so no test passes on a clock that was not faked.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;

struct fake_setting {
    bool read;
    std::int64_t start;      // nanoseconds since 1970, the first reading
    std::int64_t step;       // per reading; 0 for a running clock
    std::int64_t real_start; // the real clock at the first reading
    std::int64_t readings;   // taken so far
};

fake_setting setting;

[[noreturn]] void refuse(const char *why)
{
    (void)std::fprintf(stderr, "fake_clock: %s\n", why);
    std::abort();
}

std::int64_t real_now()
{
    // timespec_get reads the clock inside the C library, not through the
    // clock_gettime defined here.
    timespec now{};
    (void)std::timespec_get(&now, TIME_UTC);
    return now.tv_sec * NANOSECONDS_PER_SECOND + now.tv_nsec;
}

void read_setting()
{
    const char *text = std::getenv("FAKETIME");
    std::tm date{};
    int used = 0;
    if (text == nullptr ||
        std::sscanf(text, "@%d-%d-%d %d:%d:%d%n", &date.tm_year, &date.tm_mon,
                    &date.tm_mday, &date.tm_hour, &date.tm_min, &date.tm_sec,
                    &used) != 6)
        refuse("FAKETIME is not \"@YYYY-MM-DD hh:mm:ss[.fff] [iN]\"");
    date.tm_year -= 1900;
    date.tm_mon -= 1;
    std::int64_t milliseconds = 0;
    const char *rest = text + used;
    if (*rest == '.' && rest[1] >= '0' && rest[1] <= '9') {
        char *end = nullptr;
        milliseconds = std::strtol(rest + 1, &end, 10);
        if (end != rest + 4)
            refuse("FAKETIME has not three digits after the seconds");
        rest = end;
    }
    long step = 0;
    used = 0;
    if (*rest != '\0' &&
        (std::sscanf(rest, " i%ld%n", &step, &used) != 1 || rest[used] != '\0'))
        refuse("FAKETIME ends in something other than \" iN\"");
    setting.start =
        static_cast<std::int64_t>(timegm(&date)) * NANOSECONDS_PER_SECOND +
        milliseconds * 1000000;
    setting.step = step * NANOSECONDS_PER_SECOND;
    setting.read = true;
}

std::int64_t fake_now()
{
    if (!setting.read)
        read_setting();
    if (setting.step != 0)
        return setting.start + setting.step * setting.readings++;
    // The first reading is the start exactly, however long an emulator
    // takes to get there; the seed depends on it.
    const std::int64_t real = real_now();
    if (setting.readings++ == 0)
        setting.real_start = real;
    return setting.start + (real - setting.real_start);
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, timespec *now) noexcept
{
    if (clock != CLOCK_REALTIME)
        refuse("a clock other than CLOCK_REALTIME was read");
    const std::int64_t fake = fake_now();
    now->tv_sec = static_cast<time_t>(fake / NANOSECONDS_PER_SECOND);
    now->tv_nsec = static_cast<long>(fake % NANOSECONDS_PER_SECOND);
    return 0;
}

// An absolute sleep to a fake time is a relative one of the real clock:
// nanosleep, which is not faked, counts real time.
extern "C" int clock_nanosleep(clockid_t clock, int flags,
                               const timespec *target, timespec * /*remaining*/)
{
    if (clock != CLOCK_REALTIME || flags != TIMER_ABSTIME)
        refuse("a sleep other than an absolute one on CLOCK_REALTIME");
    if (!setting.read)
        read_setting();
    // A clock that steps at each reading has no time between readings.
    if (setting.step != 0)
        refuse("an absolute sleep on a stepping clock");
    const std::int64_t left =
        target->tv_sec * NANOSECONDS_PER_SECOND + target->tv_nsec - fake_now();
    if (left <= 0)
        return 0;
    timespec real{};
    real.tv_sec = static_cast<time_t>(left / NANOSECONDS_PER_SECOND);
    real.tv_nsec = static_cast<long>(left % NANOSECONDS_PER_SECOND);
    return nanosleep(&real, nullptr) == 0 ? 0 : errno;
}
