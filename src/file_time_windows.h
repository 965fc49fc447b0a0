// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_FILE_TIME_WINDOWS_H
#define JOKEMSG_FILE_TIME_WINDOWS_H

// Windows' FILETIME, which counts 100 ns ticks since 1601-01-01 00:00:00
// UTC, as plain numbers, so that the conversion needs no Windows headers.

#include <cstdint>

#include "platform.h"

// A tick is 100 ns.
constexpr std::int64_t TICKS_PER_MILLISECOND = 10000;

// The ticks of a FILETIME given as its two 32-bit halves.
std::int64_t file_time_ticks(std::uint32_t high, std::uint32_t low);

// The reading those ticks stand for.
clock_reading reading_from_file_time(std::int64_t ticks);

// The ticks at which a second since 1970 begins.
std::int64_t file_time_from_seconds(std::int64_t seconds);

#endif
