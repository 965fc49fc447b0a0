// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "message_table.h"

namespace {

std::string text(std::size_t index)
{
    return message_table[index];
}

TEST(MessageTable, HoldsFixedWidthRecords)
{
    EXPECT_EQ(sizeof message_table, 19040u);
    std::size_t longest = 0;
    std::size_t shortest = MESSAGE_SIZE;
    for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) {
        const char *record = message_table[i];
        const std::size_t length = strnlen(record, MESSAGE_SIZE);
        ASSERT_GT(length, 0u) << "record " << i;
        ASSERT_LT(length, MESSAGE_SIZE) << "record " << i;
        for (std::size_t j = length; j < MESSAGE_SIZE; ++j)
            ASSERT_EQ(record[j], '\0') << "record " << i << " byte " << j;
        for (std::size_t j = 0; j < length; ++j) {
            const bool printable = record[j] >= 0x20 && record[j] < 0x7F;
            ASSERT_TRUE(printable || (i == 228 && record[j] == '\t'))
                << "record " << i << " byte " << j;
        }
        longest = std::max(longest, length);
        shortest = std::min(shortest, length);
    }
    EXPECT_EQ(longest, 75u);
    EXPECT_EQ(shortest, 3u);
    EXPECT_EQ(strlen(message_table[209]), 75u);
}

TEST(MessageTable, KeepsTheTextsThatAreEasyToGetWrong)
{
    const std::pair<std::size_t, const char *> cases[] = {
        {0, "This is not an error"},
        {15, "No, you may not"},
        {56, "Yes"},
        {61, "\"No\" is the answer to this question"},
        {87, "Any  other responses"},
        {90, "Eastern Standard Time  or Electro Shock Therapy"},
        {123, "Message from operator (tty06)  HELP!!!"},
        {132, "\"Yes\" is an invalid question for this response"},
        {154, "this message has arrived too late"},
        {208, "No, you may not"},
        {209, "I am required by law to inform you -- this program has no "
              "nutritional value"},
        {210, "fortran runtime error.  impossible excrement  in column 99"},
        {213, "Yes"},
        {226, "use \"login\" to logout"},
        {228, "Killed\t1\t(/etc/init)"},
        {237, "<----------Cut Here------------>"},
    };
    for (const auto &[index, expected] : cases)
        EXPECT_EQ(text(index), expected) << "record " << index;
}

TEST(MessageTable, RepeatsOnlyTheTwoKnownTexts)
{
    for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) {
        for (std::size_t j = i + 1; j < MESSAGE_COUNT; ++j) {
            if (text(i) == text(j)) {
                EXPECT_TRUE((i == 15 && j == 208) || (i == 56 && j == 213))
                    << "records " << i << " and " << j;
            }
        }
    }
}

} // namespace
