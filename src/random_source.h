// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_RANDOM_SOURCE_H
#define JOKEMSG_RANDOM_SOURCE_H

#include <cstdint>

// The index rule multiplies by the single-precision constant whose bit
// pattern is 0x38000100, exactly 32769 / 2^30. It is kept as that fraction
// so the rule needs no floating point on processors that have none.
constexpr std::uint32_t INDEX_SCALE = 32769;
constexpr unsigned INDEX_SCALE_SHIFT = 30;

extern std::uint32_t random_state;

// Seed from one clock reading: (seconds modulo 60) * 1000 + milliseconds.
// False, the seed untouched, when the clock cannot be read (read_clock has
// said why).
bool clock_seed(std::uint16_t &seed);
void seed_random(std::uint16_t seed);
// Steps the generator; returns a value from 0 to 32767.
std::uint16_t next_random();
// Maps a generator value to a message index from 0 to 237.
std::uint16_t pick_message(std::uint16_t value);
// Maps a generator value to a pause of 2 to 11 seconds.
std::int16_t pause_length(std::uint16_t value);

#endif
