// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "calendar.h"

// Days from 1970-01-01 to the date. Counting years from March puts the
// leap day at the end of a year; the days before each month of such a
// year (0, 31, 61, 92, ...) are then (153 * month + 2) / 5.
static std::int32_t days_since_1970(int year, int month, int day)
{
    const std::int32_t march_year = month > 2 ? year : year - 1;
    const std::int32_t era = march_year / 400; // DOS dates start in 1980
    const std::int32_t year_of_era = march_year - era * 400;
    const std::int32_t month_from_march = month > 2 ? month - 3 : month + 9;
    const std::int32_t day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
    const std::int32_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + day_of_era - 719468;
}

std::int64_t seconds_since_1970(int year, int month, int day, int hour,
                                int minute, int second)
{
    const std::int64_t days = days_since_1970(year, month, day);
    return days * 86400 + static_cast<std::int64_t>(hour) * 3600 +
           static_cast<std::int64_t>(minute) * 60 + second;
}
