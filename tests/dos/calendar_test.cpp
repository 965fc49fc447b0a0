// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <ctime>

#include <gtest/gtest.h>

#include "calendar.h"

namespace {

TEST(SecondsSince1970, KnowsTheEpochsOfDos)
{
    EXPECT_EQ(seconds_since_1970(1970, 1, 1, 0, 0, 0), 0);
    // DOS's own epoch and the last second its date holds.
    EXPECT_EQ(seconds_since_1970(1980, 1, 1, 0, 0, 0), 315532800);
    EXPECT_EQ(seconds_since_1970(2107, 12, 31, 23, 59, 59), 4354819199);
    // Where a signed 32-bit clock ends.
    EXPECT_EQ(seconds_since_1970(2038, 1, 19, 3, 14, 7), 2147483647);
    EXPECT_EQ(seconds_since_1970(2038, 1, 19, 3, 14, 8), 2147483648);
}

TEST(SecondsSince1970, AgreesWithTheCLibraryOnEveryDosDate)
{
    // Every day DOS can hold, at the first and last second of the day, so
    // that each midnight, the leap days and the century years are crossed.
    std::tm date{};
    date.tm_year = 1980 - 1900;
    date.tm_mon = 0;
    date.tm_mday = 1;
    for (int day = 0; day < 46751; ++day, ++date.tm_mday) {
        std::tm first = date;
        const std::time_t expected = timegm(&first);
        ASSERT_EQ(seconds_since_1970(first.tm_year + 1900, first.tm_mon + 1,
                                     first.tm_mday, 0, 0, 0),
                  expected)
            << first.tm_year + 1900 << '-' << first.tm_mon + 1 << '-'
            << first.tm_mday;
        ASSERT_EQ(seconds_since_1970(first.tm_year + 1900, first.tm_mon + 1,
                                     first.tm_mday, 23, 59, 59),
                  expected + 86399);
        date = first;
    }
    timegm(&date);
    EXPECT_EQ(date.tm_year + 1900, 2108);
    EXPECT_EQ(date.tm_mon + 1, 1);
    EXPECT_EQ(date.tm_mday, 1);
}

} // namespace
