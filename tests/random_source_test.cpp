// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "message_table.h"
#include "random_source.h"

namespace {

TEST(NextRandom, FollowsTheGeneratorFromEachSeed)
{
    struct sequence {
        std::uint16_t seed;
        std::vector<std::uint16_t> values;
    };
    const sequence sequences[] = {
        {0, {38, 7719, 21238, 2437, 8855, 11797}},
        {1, {41, 18467, 6334, 26500, 19169, 15724}},
        {12345, {7584, 19164, 25795, 22125, 5828, 23405}},
    };
    for (const sequence &s : sequences) {
        seed_random(s.seed);
        std::vector<std::uint16_t> drawn;
        for (std::size_t i = 0; i < s.values.size(); ++i)
            drawn.push_back(next_random());
        EXPECT_EQ(drawn, s.values) << "seed " << s.seed;
    }
}

TEST(PickMessage, KnownValues)
{
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {0, 0}, {32767, 237}, {4680, 33}, {4681, 33}, {4682, 34}, {9362, 67},
    };
    for (const auto &[value, index] : cases)
        EXPECT_EQ(pick_message(value), index) << "value " << value;
}

// The integer rule must agree everywhere with the original: the value times
// 238, times the float 0x38000100, in double precision, truncated.
TEST(PickMessage, MatchesTheFloatingPointRuleForEveryValue)
{
    const std::uint32_t bits = 0x38000100;
    float scale = 0;
    std::memcpy(&scale, &bits, sizeof scale);
    for (std::uint32_t value = 0; value <= 32767; ++value) {
        const double product = static_cast<double>(value * MESSAGE_COUNT) *
                               static_cast<double>(scale);
        ASSERT_EQ(pick_message(static_cast<std::uint16_t>(value)),
                  static_cast<std::uint16_t>(product))
            << "value " << value;
    }
}

TEST(PickMessage, ReachesEveryIndexAlmostEvenly)
{
    std::vector<int> hits(MESSAGE_COUNT);
    for (std::uint32_t value = 0; value <= 32767; ++value)
        ++hits.at(pick_message(static_cast<std::uint16_t>(value)));
    int by_138 = 0;
    int by_137 = 0;
    for (int h : hits) {
        by_138 += h == 138 ? 1 : 0;
        by_137 += h == 137 ? 1 : 0;
    }
    EXPECT_EQ(by_138, 162);
    EXPECT_EQ(by_137, 76);
}

TEST(PauseLength, MapsRemaindersToTwoThroughEleven)
{
    const std::pair<std::uint16_t, std::int16_t> cases[] = {
        {0, 2}, {9, 11}, {10, 2}, {32767, 9}, {32768 - 9, 11},
    };
    for (const auto &[value, seconds] : cases)
        EXPECT_EQ(pause_length(value), seconds) << "value " << value;
}

TEST(ClockSeed, UsesSecondsOfTheMinuteAndMilliseconds)
{
    struct seed_case {
        clock_reading clock;
        std::uint16_t seed;
    };
    const seed_case cases[] = {
        {{1797856496, 780}, 56780}, // 2026-12-21 12:34:56.780 UTC
        {{1797856452, 345}, 12345},
        {{1797856440, 0}, 0},
        {{1797856499, 999}, 59999},
        {{2147483647, 1}, 7001},         // the last 32-bit second
        {{2147483648, 1}, 8001},         // one past it
        {{4102444800 + 59, 500}, 59500}, // 2100-01-01 00:00:59.5
        {{-1, 250}, 59250},              // 1969-12-31 23:59:59.25
        {{-60, 0}, 0},
    };
    for (const seed_case &c : cases) {
        reset_fake({c.clock});
        std::uint16_t seed = 0;
        EXPECT_TRUE(clock_seed(seed));
        EXPECT_EQ(seed, c.seed) << "seconds " << c.clock.seconds;
        EXPECT_EQ(fake.trace, "C") << "one reading per seed";
    }
}

} // namespace
