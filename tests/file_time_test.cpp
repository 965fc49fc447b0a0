// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "file_time_windows.h"

namespace {

// The ticks at which 1970, 2038 (2^31 seconds) and 2106 (2^32) begin.
constexpr std::int64_t AT_1970 = 116444736000000000;
constexpr std::int64_t AT_2038 = 137919572480000000;
constexpr std::int64_t AT_2106 = 159394408960000000;

TEST(FileTime, JoinsTheHalvesUnsigned)
{
    // Every low half here has its top bit set.
    EXPECT_EQ(file_time_ticks(0x019DB1DE, 0xD53E8000), AT_1970);
    EXPECT_EQ(file_time_ticks(0x01E9FD1E, 0xD53E8000), AT_2038);
    EXPECT_EQ(file_time_ticks(0x0236485E, 0xD53E8000), AT_2106);
    EXPECT_EQ(file_time_ticks(0x01E9FD1E, 0xD55144AF), AT_2038 + 1229999);
    EXPECT_EQ(file_time_ticks(0, 0), 0);
}

TEST(FileTime, ReadsSecondsAndMilliseconds)
{
    struct conversion_case {
        const char *name;
        std::int64_t ticks;
        std::int64_t seconds;
        std::uint16_t milliseconds;
    };
    const conversion_case cases[] = {
        {"1970", AT_1970, 0, 0},
        {"2038", AT_2038, 2147483648, 0},
        {"2106", AT_2106, 4294967296, 0},
        {"1601", 0, -11644473600, 0},
        {"half a second before 1970", AT_1970 - 5000000, -1, 500},
        {"one tick before 1970", AT_1970 - 1, -1, 999},
        {"one tick before 123 ms", AT_2038 + 1229999, 2147483648, 122},
        {"123 ms", AT_2038 + 1230000, 2147483648, 123},
        {"one tick after 123 ms", AT_2038 + 1230001, 2147483648, 123},
        {"one tick after 1 ms", AT_2106 + 10001, 4294967296, 1},
        {"one tick before the next second", AT_2106 + 9999999, 4294967296, 999},
        {"the next second", AT_2106 + 10000000, 4294967297, 0},
    };
    for (const conversion_case &c : cases) {
        const clock_reading reading = reading_from_file_time(c.ticks);
        EXPECT_EQ(reading.seconds, c.seconds) << c.name;
        EXPECT_EQ(reading.milliseconds, c.milliseconds) << c.name;
    }
}

TEST(FileTime, StartsEachSecond)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, AT_1970},          {2147483648, AT_2038},
        {4294967296, AT_2106}, {-1, AT_1970 - 10000000},
        {-11644473600, 0},
    };
    for (const auto &[seconds, ticks] : cases)
        EXPECT_EQ(file_time_from_seconds(seconds), ticks) << seconds;
}

} // namespace
