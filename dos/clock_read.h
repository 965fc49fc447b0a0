// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CLOCK_READ_H
#define JOKEMSG_CLOCK_READ_H

#include <cstdint>

#include "platform.h"

// What DOS's date service (INT 21h AH=2Ah) returns in CX and DX.
struct dos_date {
    std::uint16_t year;
    std::uint16_t month_day; // month in the high byte, day in the low one
};

// What DOS's time service (INT 21h AH=2Ch) returns in CX and DX.
struct dos_time {
    std::uint16_t hour_minute;
    std::uint16_t second_hundredths;
};

// One reading of DOS's clock through its two services, each called as
// often as it takes for the date and the time to be of the same day, even
// when midnight passes between the calls.
clock_reading read_dos_clock(dos_date (*read_date)(), dos_time (*read_time)());

#endif
