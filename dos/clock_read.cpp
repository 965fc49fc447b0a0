// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "clock_read.h"

#include "calendar.h"

clock_reading read_dos_clock(dos_date (*read_date)(), dos_time (*read_time)())
{
    // The date and the time come from two calls. A time read between two
    // equal dates belongs to that date; when midnight fell between them,
    // the time is read again, now on the new day.
    const dos_date before = read_date();
    dos_time time = read_time();
    const dos_date date = read_date();
    if (date.year != before.year || date.month_day != before.month_day)
        time = read_time();
    const std::int64_t seconds = seconds_since_1970(
        date.year, date.month_day >> 8, date.month_day & 0xFF,
        time.hour_minute >> 8, time.hour_minute & 0xFF,
        time.second_hundredths >> 8);
    const auto hundredths =
        static_cast<std::uint16_t>(time.second_hundredths & 0xFF);
    return {seconds, static_cast<std::uint16_t>(hundredths * 10)};
}
