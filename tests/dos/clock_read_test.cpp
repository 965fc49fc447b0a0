// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clock_read.h"

namespace {

struct instant {
    std::tm date_and_time;
    int hundredths;
};

// "YYYY-MM-DD hh:mm:ss.cc"
instant parse(const std::string &text)
{
    instant at{};
    std::tm &t = at.date_and_time;
    // The instants are this file's own, and the count of fields read is
    // checked.
    // NOLINTNEXTLINE(cert-err34-c)
    const int fields = std::sscanf(
        text.c_str(), "%d-%d-%d %d:%d:%d.%d", &t.tm_year, &t.tm_mon, &t.tm_mday,
        &t.tm_hour, &t.tm_min, &t.tm_sec, &at.hundredths);
    EXPECT_EQ(fields, 7) << text;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return at;
}

// The clock as each call of a service finds it: the n-th call, of either
// service, reads the n-th instant, so that midnight can be put between any
// two calls. A call past the last instant reads it again and is counted.
std::vector<instant> instants;
std::size_t calls = 0;

const instant &next_instant()
{
    const std::size_t at =
        calls < instants.size() ? calls : instants.size() - 1;
    ++calls;
    return instants[at];
}

dos_date fake_read_date()
{
    const std::tm &t = next_instant().date_and_time;
    return {static_cast<std::uint16_t>(t.tm_year + 1900),
            static_cast<std::uint16_t>((t.tm_mon + 1) << 8 | t.tm_mday)};
}

dos_time fake_read_time()
{
    const instant &at = next_instant();
    const std::tm &t = at.date_and_time;
    return {static_cast<std::uint16_t>(t.tm_hour << 8 | t.tm_min),
            static_cast<std::uint16_t>(t.tm_sec << 8 | at.hundredths)};
}

struct clock_case {
    const char *name;
    std::vector<const char *> instants; // at the calls, one after the other
    const char *expected;               // the reading
    std::size_t expected_calls;
};

// The calls go date, time, date, and the time again only when the two
// dates differ.
// Made before main: a test program that cannot allocate it has nothing to
// run.
// NOLINTNEXTLINE(cert-err58-cpp)
const clock_case CLOCK_CASES[] = {
    {"within_a_day",
     {"2024-06-15 12:34:56.00", "2024-06-15 12:34:56.99",
      "2024-06-15 12:34:57.00"},
     "2024-06-15 12:34:56.99",
     3},
    {"midnight_before_the_time",
     {"2023-12-31 23:59:59.99", "2024-01-01 00:00:00.00",
      "2024-01-01 00:00:00.01", "2024-01-01 00:00:00.02"},
     "2024-01-01 00:00:00.02",
     4},
    {"midnight_after_the_time",
     {"2024-02-28 23:59:59.98", "2024-02-28 23:59:59.99",
      "2024-02-29 00:00:00.00", "2024-02-29 00:00:00.01"},
     "2024-02-29 00:00:00.01",
     4},
    {"midnight_after_the_second_date",
     {"2024-02-29 23:59:59.97", "2024-02-29 23:59:59.98",
      "2024-02-29 23:59:59.99", "2024-03-01 00:00:00.00"},
     "2024-02-29 23:59:59.98",
     3},
    {"midnight_before_the_time_of_a_century_year",
     {"2099-12-31 23:59:59.50", "2100-01-01 00:00:00.20",
      "2100-01-01 00:00:00.90", "2100-01-01 00:00:01.60"},
     "2100-01-01 00:00:01.60",
     4},
    {"midnight_after_the_time_past_2038",
     {"2038-01-18 23:59:59.00", "2038-01-18 23:59:59.99",
      "2038-01-19 00:00:00.00", "2038-01-19 00:00:00.05"},
     "2038-01-19 00:00:00.05",
     4},
};

// Names the case where a failure would print its bytes.
void PrintTo(const clock_case &c, std::ostream *out)
{
    *out << c.name;
}

class ReadDosClock : public testing::TestWithParam<clock_case> {};

TEST_P(ReadDosClock, TakesTheTimeOfTheDateItReturns)
{
    const clock_case &c = GetParam();
    instants.clear();
    for (const char *text : c.instants)
        instants.push_back(parse(text));
    calls = 0;
    instant expected = parse(c.expected);

    const clock_reading reading =
        read_dos_clock(fake_read_date, fake_read_time);

    EXPECT_EQ(reading.seconds, timegm(&expected.date_and_time));
    EXPECT_EQ(reading.milliseconds, expected.hundredths * 10);
    EXPECT_EQ(calls, c.expected_calls);
}

INSTANTIATE_TEST_SUITE_P(Midnight, ReadDosClock, testing::ValuesIn(CLOCK_CASES),
                         [](const testing::TestParamInfo<clock_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
