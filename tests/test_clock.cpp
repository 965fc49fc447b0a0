// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "test_clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;
// Far from any realtime reading, so that a program that takes one clock
// for the other is far off.
constexpr std::int64_t MONOTONIC_START = 100000 * NANOSECONDS_PER_SECOND;
// A pause polls a few times per sleep; far more readings with no time
// passing between them is a pause that does not sleep.
constexpr long MOST_READINGS_WITHOUT_SLEEP = 1000;
constexpr int MOST_SETS = 8;

struct clock_set {
    std::int64_t at; // time passed
    std::int64_t by;
};

struct clock_state {
    bool read;
    std::int64_t start; // the realtime clock's first reading
    std::int64_t step;  // per reading; 0 for a running clock
    bool is_virtual;
    std::int64_t lag; // passing after the first reading, on a virtual clock
    bool lagged;
    bool still_monotonic;
    clock_set sets[MOST_SETS]; // in the order they happen
    int set_count;
    int sets_logged;
    std::FILE *log;

    bool started;
    std::int64_t real_start;
    std::int64_t passed; // time passed on a virtual clock
    std::int64_t readings;
    long readings_without_sleep;
};

clock_state state;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (timegm, which Windows lacks).
std::int64_t days_from_civil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t day_of_year =
        (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// A decimal number of seconds, with a sign and up to nine decimals.
const char *parse_seconds(const char *text, std::int64_t *nanoseconds)
{
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (*text < '0' || *text > '9')
        test_clock_refuse("JOKEMSG_CLOCK: a number of seconds is missing");
    std::int64_t whole = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        whole = whole * 10 + (*text - '0');
    std::int64_t part = 0;
    std::int64_t scale = NANOSECONDS_PER_SECOND;
    if (*text == '.')
        for (++text; *text >= '0' && *text <= '9' && scale > 1; ++text) {
            scale /= 10;
            part += (*text - '0') * scale;
        }
    *nanoseconds = whole * NANOSECONDS_PER_SECOND + part;
    if (negative)
        *nanoseconds = -*nanoseconds;
    return text;
}

void read_faketime()
{
    const char *text = std::getenv("FAKETIME");
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int used = 0;
    // FAKETIME is the test's own: a field out of range is the test's
    // mistake, and the count of fields and %n catch any other shape.
    if (text == nullptr ||
        // NOLINTNEXTLINE(cert-err34-c)
        std::sscanf(text, "@%d-%d-%d %d:%d:%d%n", &year, &month, &day, &hour,
                    &minute, &second, &used) != 6)
        test_clock_refuse(
            "FAKETIME is not \"@YYYY-MM-DD hh:mm:ss[.fff] [iN]\"");
    std::int64_t milliseconds = 0;
    const char *rest = text + used;
    if (*rest == '.' && rest[1] >= '0' && rest[1] <= '9') {
        char *end = nullptr;
        milliseconds = std::strtol(rest + 1, &end, 10);
        if (end != rest + 4)
            test_clock_refuse(
                "FAKETIME has not three digits after the seconds");
        rest = end;
    }
    long step = 0;
    used = 0;
    if (*rest != '\0' &&
        // NOLINTNEXTLINE(cert-err34-c): as above
        (std::sscanf(rest, " i%ld%n", &step, &used) != 1 || rest[used] != '\0'))
        test_clock_refuse("FAKETIME ends in something other than \" iN\"");
    const std::int64_t seconds = days_from_civil(year, month, day) * 86400 +
                                 std::int64_t{hour} * 3600 +
                                 std::int64_t{minute} * 60 + second;
    state.start = seconds * NANOSECONDS_PER_SECOND + milliseconds * 1000000;
    state.step = step * NANOSECONDS_PER_SECOND;
}

void read_script()
{
    const char *text = std::getenv("JOKEMSG_CLOCK");
    while (text != nullptr && *text != '\0') {
        if (*text == ' ') {
            ++text;
        } else if (std::strncmp(text, "virtual", 7) == 0) {
            state.is_virtual = true;
            text += 7;
        } else if (std::strncmp(text, "lag ", 4) == 0) {
            text = parse_seconds(text + 4, &state.lag);
            if (state.lag < 0)
                test_clock_refuse("JOKEMSG_CLOCK: a negative lag");
        } else if (std::strncmp(text, "still-monotonic", 15) == 0) {
            state.still_monotonic = true;
            text += 15;
        } else if (std::strncmp(text, "set ", 4) == 0) {
            if (state.set_count == MOST_SETS)
                test_clock_refuse("JOKEMSG_CLOCK: too many sets");
            clock_set &set = state.sets[state.set_count++];
            text = parse_seconds(text + 4, &set.at);
            if (*text != ' ')
                test_clock_refuse("JOKEMSG_CLOCK: set AT BY");
            text = parse_seconds(text + 1, &set.by);
            if (state.set_count > 1 &&
                set.at < state.sets[state.set_count - 2].at)
                test_clock_refuse("JOKEMSG_CLOCK: sets out of order");
        } else {
            test_clock_refuse("JOKEMSG_CLOCK is not \"[virtual] [lag S] "
                              "[still-monotonic] [set AT BY]...\"");
        }
    }
    if (state.step != 0 && (state.is_virtual || state.set_count > 0))
        test_clock_refuse("a stepping clock is neither virtual nor set");
    if (state.lag != 0 && !state.is_virtual)
        test_clock_refuse(
            "JOKEMSG_CLOCK: a lag on a clock that is not virtual");
    const char *log = std::getenv("JOKEMSG_CLOCK_LOG");
    if (log != nullptr && (state.log = std::fopen(log, "wb")) == nullptr)
        test_clock_refuse("JOKEMSG_CLOCK_LOG cannot be written");
}

// One line of the log: a word and two numbers, then, when THEN is given,
// it (a space, or a word between spaces) and a third number.
void log_event(const char *what, std::int64_t a, std::int64_t b,
               const char *then = nullptr, std::int64_t c = 0)
{
    if (state.log == nullptr)
        return;
    (void)std::fprintf(state.log, "%s %lld %lld", what,
                       static_cast<long long>(a), static_cast<long long>(b));
    if (then != nullptr)
        (void)std::fprintf(state.log, "%s%lld", then,
                           static_cast<long long>(c));
    (void)std::fputc('\n', state.log);
    (void)std::fflush(state.log);
}

std::int64_t offset_at(std::int64_t passed)
{
    std::int64_t offset = 0;
    for (int i = 0; i < state.set_count && state.sets[i].at <= passed; ++i)
        offset += state.sets[i].by;
    return offset;
}

std::int64_t value_at(test_clock_id clock, std::int64_t passed)
{
    if (clock == test_clock_id::monotonic)
        return MONOTONIC_START + (state.still_monotonic ? 0 : passed);
    return state.start + passed + offset_at(passed);
}

// Logs the sets that have happened by now, each once.
void log_sets(std::int64_t passed)
{
    for (; state.sets_logged < state.set_count &&
           state.sets[state.sets_logged].at <= passed;
         ++state.sets_logged) {
        const clock_set &set = state.sets[state.sets_logged];
        const std::int64_t after = value_at(test_clock_id::realtime, set.at);
        log_event("set", set.at, after - set.by, " ", after);
    }
}

std::int64_t passed_now()
{
    if (state.is_virtual)
        return state.passed;
    const std::int64_t real = real_nanoseconds();
    if (!state.started) {
        state.started = true;
        state.real_start = real;
    }
    return real - state.real_start;
}

// Lets time pass until the given time since the start.
void pass_until(std::int64_t passed)
{
    if (state.step != 0)
        test_clock_refuse("a sleep on a clock that steps at each reading");
    if (state.is_virtual) {
        if (passed > state.passed) {
            state.passed = passed;
            state.readings_without_sleep = 0;
        }
    } else {
        for (std::int64_t now = passed_now(); now < passed; now = passed_now())
            real_sleep(passed - now);
    }
    log_sets(passed_now());
}

} // namespace

void test_clock_set_up()
{
    if (state.read)
        return;
    read_faketime();
    read_script();
    state.read = true;
}

void test_clock_refuse(const char *why)
{
    (void)std::fprintf(stderr, "test clock: %s\n", why);
    if (state.log != nullptr)
        (void)std::fflush(state.log);
    std::abort();
}

std::int64_t test_clock_read(test_clock_id clock)
{
    test_clock_set_up();
    std::int64_t passed = state.step * state.readings++;
    if (state.step == 0) {
        passed = passed_now();
        if (state.is_virtual &&
            ++state.readings_without_sleep > MOST_READINGS_WITHOUT_SLEEP)
            test_clock_refuse("the clock is read over and over while no "
                              "time passes: a pause that does not sleep");
    }
    log_sets(passed);
    const std::int64_t value = value_at(clock, passed);
    log_event(clock == test_clock_id::realtime ? "read realtime"
                                               : "read monotonic",
              value, passed);
    if (state.is_virtual && !state.lagged) {
        state.lagged = true;
        state.passed += state.lag;
    }
    return value;
}

void test_clock_sleep_for(std::int64_t nanoseconds)
{
    test_clock_set_up();
    const std::int64_t before = passed_now();
    pass_until(before + (nanoseconds > 0 ? nanoseconds : 0));
    log_event("sleep", before, passed_now(), " for ", nanoseconds);
}

void test_clock_sleep_until(test_clock_id clock, std::int64_t target)
{
    test_clock_set_up();
    if (clock == test_clock_id::monotonic && state.still_monotonic)
        test_clock_refuse("a sleep until a monotonic clock that stands still");
    const std::int64_t before = passed_now();
    for (;;) {
        const std::int64_t now = passed_now();
        const std::int64_t value = value_at(clock, now);
        if (value >= target)
            break;
        // Up to the target as the clock now runs, or to the next set of
        // it, which may bring the target nearer or take it further away.
        std::int64_t until = now + (target - value);
        for (int i = 0; i < state.set_count; ++i)
            if (state.sets[i].at > now && state.sets[i].at < until)
                until = state.sets[i].at;
        pass_until(until);
    }
    log_event("sleep", before, passed_now(),
              clock == test_clock_id::realtime ? " until-realtime "
                                               : " until-monotonic ",
              target);
}
