// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_tail.h"

namespace {

// Lays the text out as DOS does in the PSP: length byte, text, and CR
// where there is room for it.
std::vector<unsigned char> command_tail(const std::string &text)
{
    std::vector<unsigned char> tail(COMMAND_TAIL_SIZE, 0xEE);
    tail[0] = static_cast<unsigned char>(text.size());
    std::copy(text.begin(), text.end(), tail.begin() + 1);
    if (1 + text.size() < tail.size())
        tail[1 + text.size()] = '\r';
    return tail;
}

std::vector<std::string> split(const std::vector<unsigned char> &tail)
{
    // One element more than the limits, which must stay untouched.
    char words[COMMAND_TAIL_SIZE + 1];
    char *argv[ARGUMENT_LIMIT + 1];
    words[COMMAND_TAIL_SIZE] = '#';
    argv[ARGUMENT_LIMIT] = words;
    const int argc = build_arguments(tail.data(), words, argv);
    EXPECT_GE(argc, 1);
    EXPECT_LT(argc, ARGUMENT_LIMIT);
    EXPECT_EQ(argv[argc], nullptr);
    EXPECT_EQ(words[COMMAND_TAIL_SIZE], '#');
    EXPECT_EQ(argv[ARGUMENT_LIMIT], words);
    EXPECT_STREQ(argv[0], "JOKEMSG");
    return std::vector<std::string>(argv + 1, argv + argc);
}

TEST(BuildArguments, SplitsTheTailIntoWords)
{
    using words = std::vector<std::string>;
    const std::pair<std::string, words> cases[] = {
        {"", {}},
        {" ", {}},
        {" 3", {"3"}},
        {"3", {"3"}},
        {" 3 9", {"3", "9"}},
        {"  -0  ", {"-0"}},
        {" \t7", {"7"}},
        {"\t1\t2 \t 3", {"1", "2", "3"}},
        {" abc", {"abc"}},
        {" \"  +5xyz\"", {"  +5xyz"}},
        {" \"\"", {""}},
        {" \"\" 4", {"", "4"}},
        {" a\"b c\"d e", {"ab cd", "e"}},
        {" \"1 2", {"1 2"}},
        {" 1\n2\v3", {"1\n2\v3"}},
        {" --clean 5", {"--clean", "5"}},
        {" /C 5", {"/C", "5"}},
        {"/C 5", {"/C", "5"}}, // a tail that starts with the slash
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(split(command_tail(text)), expected) << '"' << text << '"';
}

TEST(BuildArguments, StopsAtTheCarriageReturnOrTheLength)
{
    std::vector<unsigned char> tail = command_tail(" 12 34");
    tail[0] = 3;
    EXPECT_EQ(split(tail), std::vector<std::string>{"12"});

    tail = command_tail(" 12 34");
    tail[3] = '\r';
    EXPECT_EQ(split(tail), std::vector<std::string>{"1"});
}

TEST(BuildArguments, HoldsTheLongestTails)
{
    // 127 characters, the most DOS passes, as one word and as 64.
    std::string one_word(127, '7');
    EXPECT_EQ(split(command_tail(one_word)),
              std::vector<std::string>{one_word});

    std::string many;
    for (int i = 0; i < 64; ++i)
        many += i == 0 ? "x" : " x";
    ASSERT_EQ(many.size(), 127u);
    EXPECT_EQ(split(command_tail(many)), std::vector<std::string>(64, "x"));

    // A length byte past 127 is not believed: the tail area ends there.
    std::vector<unsigned char> tail = command_tail(one_word);
    tail[0] = 0xFF;
    EXPECT_EQ(split(tail), std::vector<std::string>{one_word});
}

} // namespace
