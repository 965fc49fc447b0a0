// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "int64_division.h"

// Schoolbook division, one bit a step: slow, but small, and the program
// divides a 64-bit value only once, for the seed.
static std::uint64_t divide(std::uint64_t dividend, std::uint64_t divisor,
                            std::uint64_t *remainder)
{
    std::uint64_t quotient = 0;
    std::uint64_t rest = 0;
    for (int bit = 63; bit >= 0; --bit) {
        // A rest with its top bit set exceeds any divisor once shifted.
        const bool overflow = (rest >> 63) != 0;
        rest = (rest << 1) | ((dividend >> bit) & 1u);
        if (overflow || rest >= divisor) {
            rest -= divisor;
            quotient |= std::uint64_t{1} << bit;
        }
    }
    *remainder = rest;
    return quotient;
}

// The magnitude of a negative value, right even for the most negative one.
static std::uint64_t magnitude(std::int64_t value)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    return value < 0 ? 0u - bits : bits;
}

std::uint64_t __udivdi3(std::uint64_t dividend, std::uint64_t divisor)
{
    std::uint64_t remainder = 0;
    return divide(dividend, divisor, &remainder);
}

std::uint64_t __umoddi3(std::uint64_t dividend, std::uint64_t divisor)
{
    std::uint64_t remainder = 0;
    divide(dividend, divisor, &remainder);
    return remainder;
}

std::int64_t __divdi3(std::int64_t dividend, std::int64_t divisor)
{
    std::uint64_t remainder = 0;
    const std::uint64_t quotient =
        divide(magnitude(dividend), magnitude(divisor), &remainder);
    const bool negative = (dividend < 0) != (divisor < 0);
    return static_cast<std::int64_t>(negative ? 0u - quotient : quotient);
}

std::int64_t __moddi3(std::int64_t dividend, std::int64_t divisor)
{
    // The remainder takes the sign of the dividend.
    std::uint64_t remainder = 0;
    divide(magnitude(dividend), magnitude(divisor), &remainder);
    return static_cast<std::int64_t>(dividend < 0 ? 0u - remainder : remainder);
}
