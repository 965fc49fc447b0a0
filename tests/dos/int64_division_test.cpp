// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "int64_division.h"

namespace {

constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t UMAX = std::numeric_limits<std::uint64_t>::max();

// The host divides 64-bit values natively, so its operators are the
// reference.
void expect_like_the_operators(std::int64_t dividend, std::int64_t divisor)
{
    if (divisor != 0 && !(dividend == MIN && divisor == -1)) {
        EXPECT_EQ(__divdi3(dividend, divisor), dividend / divisor)
            << dividend << " / " << divisor;
        EXPECT_EQ(__moddi3(dividend, divisor), dividend % divisor)
            << dividend << " % " << divisor;
    }
    const auto u_dividend = static_cast<std::uint64_t>(dividend);
    const auto u_divisor = static_cast<std::uint64_t>(divisor);
    if (u_divisor != 0) {
        EXPECT_EQ(__udivdi3(u_dividend, u_divisor), u_dividend / u_divisor)
            << u_dividend << " / " << u_divisor;
        EXPECT_EQ(__umoddi3(u_dividend, u_divisor), u_dividend % u_divisor)
            << u_dividend << " % " << u_divisor;
    }
}

// Wraps instead of overflowing at the most negative value.
std::int64_t negated(std::int64_t value)
{
    return static_cast<std::int64_t>(0u - static_cast<std::uint64_t>(value));
}

TEST(Int64Division, MatchesTheOperatorsAtTheEdges)
{
    const std::int64_t values[] = {
        0,
        1,
        -1,
        2,
        -2,
        3,
        7,
        -7,
        59,
        60,
        -60,
        61,
        1000,
        86400,
        2147483647,
        -2147483648LL,
        4294967295LL,
        4294967296LL,
        4354819199LL,
        -4354819199LL,
        1LL << 62,
        (1LL << 62) + 1,
        MAX,
        MAX - 1,
        MIN,
        MIN + 1,
        static_cast<std::int64_t>(UMAX - 1), // 2^64 - 2 as unsigned
        static_cast<std::int64_t>(0x8000000000000001ULL),
    };
    for (const std::int64_t dividend : values)
        for (const std::int64_t divisor : values)
            expect_like_the_operators(dividend, divisor);
}

TEST(Int64Division, MatchesTheOperatorsOnScatteredValues)
{
    // Values of every width: a 64-bit generator, shifted right by a
    // varying amount.
    std::uint64_t state = 88172645463325252ULL;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::int64_t>(state >> (state % 64));
    };
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t dividend = next();
        const std::int64_t divisor = next();
        expect_like_the_operators(dividend, divisor);
        expect_like_the_operators(negated(dividend), divisor);
        expect_like_the_operators(dividend, negated(divisor));
    }
}

} // namespace
