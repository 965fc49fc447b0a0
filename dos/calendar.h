// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CALENDAR_H
#define JOKEMSG_CALENDAR_H

#include <cstdint>

// Seconds from 1970-01-01 00:00:00 to the given date and time of the
// Gregorian calendar, all in one time zone; months and days count from 1.
// DOS keeps only local time, so that is what it gets.
std::int64_t seconds_since_1970(int year, int month, int day, int hour,
                                int minute, int second);

#endif
