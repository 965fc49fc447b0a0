// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "file_time_windows.h"

constexpr std::int64_t TICKS_PER_SECOND = 10000000;
constexpr std::int64_t SECONDS_1601_TO_1970 = 11644473600;

std::int64_t file_time_ticks(std::uint32_t high, std::uint32_t low)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) |
                                     low);
}

clock_reading reading_from_file_time(std::int64_t ticks)
{
    // Splitting the ticks since 1601, which are never negative, keeps the
    // milliseconds in 0 to 999 even for a clock set before 1970.
    return {ticks / TICKS_PER_SECOND - SECONDS_1601_TO_1970,
            static_cast<std::uint16_t>(ticks % TICKS_PER_SECOND /
                                       TICKS_PER_MILLISECOND)};
}

std::int64_t file_time_from_seconds(std::int64_t seconds)
{
    return (seconds + SECONDS_1601_TO_1970) * TICKS_PER_SECOND;
}
