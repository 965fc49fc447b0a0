// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "random_source.h"

#include "message_table.h"
#include "platform.h"

std::uint32_t random_state = 1;

bool clock_seed(std::uint16_t &seed)
{
    clock_reading now{};
    if (!read_clock(now))
        return false;
    // Before 1970 the remainder is negative; the seed still wants 0 to 59.
    std::int64_t second = now.seconds % 60;
    if (second < 0)
        second += 60;
    seed = static_cast<std::uint16_t>(second * 1000 + now.milliseconds);
    return true;
}

void seed_random(std::uint16_t seed)
{
    random_state = seed;
}

std::uint16_t next_random()
{
    random_state = random_state * 214013u + 2531011u;
    return static_cast<std::uint16_t>((random_state >> 16) & 0x7FFFu);
}

std::uint16_t pick_message(std::uint16_t value)
{
    const std::uint64_t scaled =
        std::uint64_t{value} * MESSAGE_COUNT * INDEX_SCALE;
    return static_cast<std::uint16_t>(scaled >> INDEX_SCALE_SHIFT);
}

std::int16_t pause_length(std::uint16_t value)
{
    return static_cast<std::int16_t>(value % 10 + 2);
}
