// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clean_messages.h"
#include "driver.h"
#include "fake_platform.h"
#include "help_text.h"
#include "message_table.h"
#include "random_source.h"

namespace {

TEST(ParseCount, ConvertsEveryArgument)
{
    const std::pair<const char *, std::uint16_t> cases[] = {
        {"", 0},
        {"0", 0},
        {"-0", 0},
        {"abc", 0},
        {"1", 1},
        {"3", 3},
        {"  +5xyz", 5},
        {"\t7", 7},
        {" \t \t12", 12},
        {"-1", 65535},
        {"40000", 40000},
        {"65535", 65535},
        {"65536", 0},
        {"70000", 4464},
        {"-70000", 61072},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967295", 1},
        {"123456789012", 6676},
        {"99999999999999999999", 65535},
        {"12abc34", 12},
        {"7 8", 7},
        {"+", 0},
        {"-", 0},
        {"+-5", 0},
        {"--5", 0},
        {"- 5", 0},
        {"\n5", 0},
        {"\v5", 0},
        {"\r5", 0},
        {"\xA0"
         "5",
         0},
        {"\xEF\xBC\x95", 0}, // a full-width digit five
        {"007", 7},
    };
    for (const auto &[argument, count] : cases)
        EXPECT_EQ(parse_count(argument), count)
            << "argument \"" << argument << '"';
}

TEST(ParseCount, WrapsAVeryLongNumber)
{
    // 10^k mod 2^32 cycles; a megabyte of nines is -1 modulo 2^32.
    const std::string nines(1 << 20, '9');
    EXPECT_EQ(parse_count(nines.c_str()), 65535);
    EXPECT_EQ(parse_count(("-" + nines).c_str()), 1);
}

TEST(ReadRequest, OnlyTheExactWordsAskForARequest)
{
    struct request_case {
        const char *argument;
        request anywhere;       // what every platform makes of it
        request on_dos_windows; // where "/?" asks for help
    };
    const request_case cases[] = {
        {"--help", request::help, request::help},
        {"--version", request::version, request::version},
        {"/?", request::count, request::help},
        {"-h", request::help, request::help},
        {"-V", request::version, request::version},
        {"-H", request::count, request::count},
        {"-v", request::count, request::count},
        {"-h ", request::count, request::count},
        {"-hV", request::count, request::count},
        {"-?", request::count, request::count},
        {"--HELP", request::count, request::count},
        {"--Version", request::count, request::count},
        {"--help=x", request::count, request::count},
        {"--help ", request::count, request::count},
        {" --help", request::count, request::count},
        {"--help 3", request::count, request::count},
        {"--hel", request::count, request::count},
        {"--versio", request::count, request::count},
        {"--versions", request::count, request::count},
        {"-help", request::count, request::count},
        {"help", request::count, request::count},
        {"/?x", request::count, request::count},
        {"/", request::count, request::count},
        {"/h", request::count, request::count},
        {"--list", request::list, request::list},
        {"/L", request::count, request::list},
        {"/l", request::count, request::list},
        {"--LIST", request::count, request::count},
        {"--lis", request::count, request::count},
        {"--list=1", request::count, request::count},
        {"-l", request::count, request::count},
        {"/L ", request::count, request::count},
        {"/list", request::count, request::count},
        {" /?", request::count, request::count},
        {"", request::count, request::count},
        {"3", request::count, request::count},
        {"-1", request::count, request::count},
    };
    for (const request_case &c : cases) {
        EXPECT_EQ(read_request(c.argument, false), c.anywhere)
            << "argument \"" << c.argument << '"';
        EXPECT_EQ(read_request(c.argument, true), c.on_dos_windows)
            << "argument \"" << c.argument << "\" where /? is help";
    }
}

struct pause_case {
    const char *name;
    std::int16_t seconds;
    std::deque<clock_reading> readings;
    std::string trace;
    std::int64_t target;
};

TEST(WaitSeconds, EndsAtTheFirstReadingAtOrPastTheTarget)
{
    const std::int64_t t = 1797856496;
    const pause_case cases[] = {
        {"second by second",
         2,
         {{t, 999}, {t, 999}, {t + 1, 0}, {t + 2, 0}},
         "CCKSCKSCK",
         t + 2},
        {"already past on the first poll",
         2,
         {{t, 999}, {t + 3, 0}},
         "CCK",
         t + 2},
        {"woken early within the second",
         3,
         {{t, 0}, {t, 1}, {t + 2, 999}, {t + 3, 0}},
         "CCKSCKSCK",
         t + 3},
        {"clock set back while waiting",
         2,
         {{t, 0}, {t, 0}, {t - 3600, 0}, {t + 1, 0}, {t + 2, 0}},
         "CCKSCKSCKSCK",
         t + 2},
        {"clock set forward while waiting",
         11,
         {{t, 0}, {t, 0}, {t + 86400, 0}},
         "CCKSCK",
         t + 11},
        {"across the 32-bit limit",
         2,
         {{2147483646, 500},
          {2147483646, 500},
          {2147483647, 0},
          {2147483648, 0}},
         "CCKSCKSCK",
         2147483648},
        {"before 1970",
         2,
         {{-10, 0}, {-10, 0}, {-9, 0}, {-8, 0}},
         "CCKSCKSCK",
         -8},
        {"across 1970, to its very first second",
         3,
         {{-3, 500}, {-3, 500}, {-1, 999}, {0, 0}},
         "CCKSCKSCK",
         0},
        {"far past 2038",
         5,
         {{4102444800, 0}, {4102444800, 0}, {4102444805, 0}},
         "CCKSCK",
         4102444805},
    };
    for (const pause_case &c : cases) {
        reset_fake(c.readings, {0, 0});
        EXPECT_TRUE(wait_seconds(c.seconds)) << c.name;
        EXPECT_EQ(fake.trace, c.trace) << c.name;
        EXPECT_TRUE(fake.readings.empty()) << c.name << ": ended early";
        for (std::int64_t target : fake.sleep_targets)
            EXPECT_EQ(target, c.target) << c.name;
    }
}

// A failed reading or sleep ends the pause at once: asking again would
// fail again, as fast as the processor goes.
TEST(WaitSeconds, StopsAtTheFirstFailedReadingOrSleep)
{
    const std::int64_t t = 1797856496;
    struct failure_case {
        const char *name;
        long readings_allowed;
        long sleeps_allowed;
        std::string trace;
    };
    const failure_case cases[] = {
        {"the reading of the target", 0, -1, "C"},
        {"the first poll", 1, -1, "CC"},
        {"a poll after a sleep", 3, -1, "CCKSCKSC"},
        {"the first sleep", -1, 0, "CCKS"},
        {"a later sleep", -1, 2, "CCKSCKSCKS"},
    };
    for (const failure_case &c : cases) {
        // The clock creeps a millisecond a reading, so every sleep returns
        // early and the pause asks again.
        std::deque<clock_reading> readings;
        for (std::uint16_t ms = 0; ms < 10; ++ms)
            readings.push_back({t, ms});
        reset_fake(readings, {t + 2, 0});
        fake.readings_allowed = c.readings_allowed;
        fake.sleeps_allowed = c.sleeps_allowed;
        EXPECT_FALSE(wait_seconds(2)) << c.name;
        EXPECT_EQ(fake.trace, c.trace) << c.name;
    }
}

TEST(WaitSeconds, TwoSecondsFromJustBeforeABoundaryIsLittleMoreThanOne)
{
    // Started at .999, the pause ends when the clock first reads the
    // next-but-one second: 1.001 seconds later.
    const std::int64_t t = 1797856496;
    reset_fake({{t, 999}}, {t, 999});
    wait_seconds(2);
    EXPECT_EQ(fake.now.seconds, t + 2);
    EXPECT_EQ(fake.sleep_targets, std::vector<std::int64_t>{t + 2});
}

// The generator and the index rule as the tests know them, apart from
// the code under test: one step of the state, and its value's index.
std::uint32_t next_state(std::uint32_t state)
{
    return state * 214013u + 2531011u;
}

std::uint16_t value_of(std::uint32_t state)
{
    return static_cast<std::uint16_t>((state >> 16) & 0x7FFFu);
}

std::size_t index_of(std::uint16_t value)
{
    return static_cast<std::size_t>((std::uint64_t{value} * 238 * 32769) >> 30);
}

// The messages a clean run leaves out, each with its text, so that the
// list cannot drift from the table either.
constexpr std::pair<std::size_t, const char *> LEFT_OUT[] = {
    {8, "Sexual violation on unit 13"},
    {10, "I've not been feeling myself recently sometimes I wonder whether I "
         "am"},
    {13, "are you violating my core"},
    {16, "Democrats not allowed at this point"},
    {34, "Want an open mind?, Try shooting yourself in the head"},
    {36, "You are about to be mugged"},
    {40, "Z A P! you are now PREGNANT"},
    {59, "Snivelling towrag what makes you think thats a valid answer"},
    {63, "IMPORTANT -- flashers must be used"},
    {83, "Go stick your head in the oven"},
    {92, "...imminent death"},
    {93, "Ripe melons prohibited without an escort"},
    {94, "Rated pg -- Minors admitted without perversions"},
    {98, "I love the sensuous way you stroke my keys"},
    {134, "You have been deleted. Please remove your clothes"},
    {145, "You would look pretty in a leather suit"},
    {146, "Yes, Leather underwear does itch doesnt it."},
    {151, "Pervert"},
    {152, "You sex bomb"},
    {170, "inflatable dummy not responding"},
    {178, "forfeit or die!"},
    {202, "incest is merely wrong"},
    {233, "Please, Please, Please.....ooooooooohhhhhhhhhh"},
};

bool model_left_out(std::size_t index)
{
    for (const auto &[out, text] : LEFT_OUT)
        if (out == index)
            return true;
    return false;
}

// What a run of `messages` from the seed prints and where its pauses end,
// by the rule: a value that picks a left-out message, in a clean run, is
// followed by the next until one picks a kept message; then the pause.
struct model_run {
    std::string output;
    std::vector<std::int64_t> sleep_targets;
    std::uint32_t state;
};

model_run model(std::uint16_t seed, long messages, bool clean,
                std::int64_t start_seconds)
{
    model_run run{"", {}, seed};
    std::int64_t now = start_seconds;
    for (long i = 0; i < messages; ++i) {
        std::size_t index;
        do {
            run.state = next_state(run.state);
            index = index_of(value_of(run.state));
        } while (clean && model_left_out(index));
        run.output += "\n" + std::string(message_table[index]) + "\n";
        if (i + 1 < messages) {
            run.state = next_state(run.state);
            now += value_of(run.state) % 10 + 2;
            run.sleep_targets.push_back(now);
        }
    }
    return run;
}

// The seed comes from the first reading; the fake clock then stands still
// until a pause sleeps it forward.
void run(std::vector<const char *> argv, clock_reading start)
{
    reset_fake({}, start);
    argv.insert(argv.begin(), "jokemsg");
    EXPECT_EQ(driver_main(static_cast<int>(argv.size()), argv.data()), 0);
}

std::string framed(std::initializer_list<std::size_t> indexes)
{
    std::string out;
    for (std::size_t i : indexes)
        out += "\n" + std::string(message_table[i]) + "\n";
    return out;
}

TEST(DriverMain, PrintsPicksAndPausesFromTheSeed)
{
    const std::int64_t minute = 1797856440; // 12:34:00 UTC
    run({"2"}, {minute, 0});                // seed 0
    EXPECT_EQ(fake.output, framed({0, 154}));
    EXPECT_EQ(fake.trace, "CW"
                          "C"
                          "CKS"
                          "CK"
                          "W");
    EXPECT_EQ(fake.sleep_targets, std::vector<std::int64_t>{minute + 11});

    run({"2"}, {minute + 12, 345}); // seed 12345
    EXPECT_EQ(fake.output, framed({55, 187}));
    EXPECT_EQ(fake.sleep_targets, std::vector<std::int64_t>{minute + 12 + 6});
}

TEST(DriverMain, DrawsTwicePerMessageLessOne)
{
    struct count_case {
        std::vector<const char *> arguments;
        long messages;
    };
    const count_case cases[] = {
        {{}, 1},          {{"1"}, 1},        {{"3"}, 3},     {{"3", "9"}, 3},
        {{"  +5xyz"}, 5}, {{"\t7"}, 7},      {{"0"}, 0},     {{"-0"}, 0},
        {{"abc"}, 0},     {{""}, 0},         {{"65536"}, 0}, {{"40000"}, 40000},
        {{"-1"}, 65535},  {{"70000"}, 4464},
    };
    for (const count_case &c : cases) {
        run(c.arguments, {1797856452, 345});
        EXPECT_EQ(fake.messages_written, c.messages);
        EXPECT_EQ(
            fake.sleep_targets.size(),
            static_cast<std::size_t>(c.messages > 0 ? c.messages - 1 : 0));
        std::uint32_t expected_state = 12345;
        for (long i = 0; i < 2 * c.messages - 1; ++i)
            expected_state = next_state(expected_state);
        EXPECT_EQ(random_state, expected_state) << c.messages << " messages";
    }
}

TEST(CleanRun, LeavesOutExactlyTheListedMessages)
{
    for (const auto &[index, text] : LEFT_OUT)
        EXPECT_STREQ(message_table[index], text) << "record " << index;
    int kept = 0;
    for (std::uint16_t i = 0; i < MESSAGE_COUNT; ++i) {
        EXPECT_EQ(left_out(i), model_left_out(i)) << "record " << i;
        kept += left_out(i) ? 0 : 1;
    }
    EXPECT_EQ(kept, 215);
}

TEST(CleanRun, FollowsTheRedrawRuleFromEverySeed)
{
    for (std::uint16_t seed = 0; seed < 60000; ++seed) {
        const clock_reading start{1797856440 + seed / 1000,
                                  static_cast<std::uint16_t>(seed % 1000)};
        run({"--clean", "3"}, start);
        const model_run expected = model(seed, 3, true, start.seconds);
        ASSERT_EQ(fake.output, expected.output) << "seed " << seed;
        ASSERT_EQ(fake.sleep_targets, expected.sleep_targets)
            << "seed " << seed;
        ASSERT_EQ(random_state, expected.state) << "seed " << seed;
        for (const auto &[index, text] : LEFT_OUT)
            ASSERT_EQ(fake.output.find("\n" + std::string(text) + "\n"),
                      std::string::npos)
                << "seed " << seed << " printed record " << index;
    }
}

TEST(CleanRun, RedrawsBeforeThePause)
{
    // Seed 34264 draws 98, 83, 94, 233 and 178, all left out, before 86;
    // the next value gives the pause, 6 s. The second message redraws
    // once more (16, then 174).
    const std::int64_t minute = 1797856440;
    run({"--clean", "3"}, {minute + 34, 264});
    EXPECT_EQ(fake.output, framed({86, 174, 123}));
    EXPECT_EQ(fake.sleep_targets,
              (std::vector<std::int64_t>{minute + 34 + 6, minute + 34 + 11}));
    EXPECT_EQ(fake.trace, "CWCCKSCKWCCKSCKW");
    // A plain run from the same seed prints them.
    run({"3"}, {minute + 34, 264});
    EXPECT_EQ(fake.output, framed({98, 94, 178}));
}

TEST(CleanRun, IsAskedForByTheExactWordAlone)
{
    struct option_case {
        const char *argument;
        bool anywhere;       // what every platform makes of it
        bool on_dos_windows; // where slashes count
    };
    const option_case cases[] = {
        {"--clean", true, true},     {"/C", false, true},
        {"/c", false, true},         {"--CLEAN", false, false},
        {"--Clean", false, false},   {"--clean=1", false, false},
        {"--clean ", false, false},  {" --clean", false, false},
        {"--clean 3", false, false}, {"-clean", false, false},
        {"-c", false, false},        {"--clea", false, false},
        {"--cleaner", false, false}, {"clean", false, false},
        {"/C ", false, false},       {" /C", false, false},
        {"/C3", false, false},       {"/CLEAN", false, false},
        {"/", false, false},         {"", false, false},
        {"3", false, false},
    };
    for (const option_case &c : cases) {
        EXPECT_EQ(clean_option(c.argument, false), c.anywhere)
            << "argument \"" << c.argument << '"';
        EXPECT_EQ(clean_option(c.argument, true), c.on_dos_windows)
            << "argument \"" << c.argument << "\" where slashes count";
    }
}

TEST(CleanRun, IsAskedForAnywhereAndTheCountIsTheFirstOtherWord)
{
    struct run_case {
        std::vector<const char *> arguments;
        bool slash_options;
        bool clean;
        long messages;
    };
    const run_case cases[] = {
        {{"--clean"}, false, true, 1},
        {{"--clean", "3"}, false, true, 3},
        {{"--clean", "  +2xyz"}, false, true, 2},
        {{"--clean", "3", "9"}, false, true, 3},
        {{"--clean", "0"}, false, true, 0},
        {{"--clean", "abc"}, false, true, 0},
        {{"--clean", "--clean"}, false, true, 1},
        {{"--clean", "3", "--clean"}, false, true, 3},
        {{"--clean", "/?"}, false, true, 0},
        {{"/C", "3"}, true, true, 3},
        {{"/c", "3"}, true, true, 3},
        {{"/C"}, true, true, 1},
        {{"--clean", "3"}, true, true, 3},
        {{"/C", "3"}, false, false, 0},
        {{"--CLEAN", "3"}, false, false, 0},
        {{"--clean=1"}, false, false, 0},
        {{"-clean", "3"}, false, false, 0},
        {{" --clean", "3"}, false, false, 0},
        {{"3", "--clean"}, false, true, 3},
        {{"3", "9", "--clean"}, false, true, 3},
        {{"abc", "--clean"}, false, true, 0},
        {{"3", "/C"}, true, true, 3},
        {{"3", "/c", "9"}, true, true, 3},
        {{"3", "/C"}, false, false, 3},
        {{"3", "--clean=1"}, false, false, 3},
    };
    const clock_reading start{1797856440 + 34, 264};
    for (const run_case &c : cases) {
        reset_fake({}, start);
        fake.slash_options = c.slash_options;
        std::vector<const char *> argv = c.arguments;
        argv.insert(argv.begin(), "jokemsg");
        EXPECT_EQ(driver_main(static_cast<int>(argv.size()), argv.data()), 0);
        const model_run expected =
            model(34264, c.messages, c.clean, start.seconds);
        EXPECT_EQ(fake.output, expected.output) << c.arguments[0];
        EXPECT_EQ(fake.sleep_targets, expected.sleep_targets) << c.arguments[0];
    }
}

// Every message of the table, one a line, in the table's order: all of
// them, or those a clean run can print.
static std::string listed(bool clean)
{
    std::string text;
    for (std::uint16_t index = 0; index < MESSAGE_COUNT; ++index)
        if (!clean || !left_out(index))
            text += std::string(message_table[index]) + '\n';
    return text;
}

TEST(DriverMain, AnswersARequestWithItsTextAloneAndNoClock)
{
    const std::string list = listed(false);
    const std::string clean_list = listed(true);
    struct answer_case {
        std::vector<const char *> arguments;
        bool slash_options;
        const char *text;
    };
    const answer_case cases[] = {
        {{"--help"}, false, USAGE_TEXT},
        {{"--help", "3"}, false, USAGE_TEXT},
        {{"--version"}, false, VERSION_TEXT},
        {{"--version", "--help"}, false, VERSION_TEXT},
        {{"/?"}, true, SLASH_USAGE_TEXT},
        {{"--help"}, true, SLASH_USAGE_TEXT},
        {{"/?"}, false, ""},
        {{"3", "--help"}, false, nullptr},
        {{"--clean", "--help"}, false, USAGE_TEXT},
        {{"--clean", "--version"}, false, VERSION_TEXT},
        {{"--clean", "/?"}, true, SLASH_USAGE_TEXT},
        {{"/C", "--help"}, true, SLASH_USAGE_TEXT},
        {{"/c", "/?"}, true, SLASH_USAGE_TEXT},
        {{"--list"}, false, list.c_str()},
        {{"--list", "3"}, false, list.c_str()},
        {{"--list", "--help"}, false, list.c_str()},
        {{"--help", "--list"}, false, USAGE_TEXT},
        {{"--clean", "--list"}, false, clean_list.c_str()},
        {{"--clean", "--list", "--help"}, false, clean_list.c_str()},
        {{"/L"}, true, list.c_str()},
        {{"/l"}, true, list.c_str()},
        {{"--list"}, true, list.c_str()},
        {{"/C", "/L"}, true, clean_list.c_str()},
        {{"/c", "--list"}, true, clean_list.c_str()},
        {{"--clean", "/l"}, true, clean_list.c_str()},
        {{"/L"}, false, ""},
        {{"--list", "--clean"}, false, clean_list.c_str()},
        {{"--list", "/C"}, true, clean_list.c_str()},
        {{"--list", "/C"}, false, list.c_str()},
        {{"3", "--list"}, false, nullptr},
        {{"-h"}, false, USAGE_TEXT},
        {{"-h"}, true, SLASH_USAGE_TEXT},
        {{"-V"}, false, VERSION_TEXT},
        {{"--clean", "-V", "--help"}, false, VERSION_TEXT},
        {{"3", "-h"}, false, nullptr},
    };
    for (const answer_case &c : cases) {
        reset_fake({}, {1797856452, 345});
        fake.slash_options = c.slash_options;
        random_state = 777;
        std::vector<const char *> argv = c.arguments;
        argv.insert(argv.begin(), "jokemsg");
        std::string name;
        for (const char *argument : c.arguments)
            name += std::string(argument) + ' ';
        name += c.slash_options ? "(slashes count)" : "(slashes do not)";
        EXPECT_EQ(driver_main(static_cast<int>(argv.size()), argv.data()), 0)
            << name;
        if (c.text == nullptr) {
            // A count comes first; what follows it changes nothing.
            EXPECT_EQ(fake.messages_written, 3) << name;
            continue;
        }
        EXPECT_EQ(fake.output, c.text) << name;
        if (*c.text == '\0') {
            // A count of 0 is a run: it reads the clock to seed.
            EXPECT_EQ(fake.trace, "C") << name;
            continue;
        }
        // No clock is read, nothing drawn, nothing paused.
        EXPECT_EQ(fake.trace.find_first_not_of('T'), std::string::npos) << name;
        EXPECT_EQ(random_state, 777u) << name;
    }
}

TEST(DriverMain, ListsTheTableAsItStands)
{
    const std::string list = listed(false);
    std::size_t lines = 0;
    for (const char c : list)
        lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, MESSAGE_COUNT);
    EXPECT_EQ(list.rfind("This is not an error\n", 0), 0u);
    // Texts that stand twice are listed twice, tabs as they are.
    EXPECT_NE(list.find("\nKilled\t1\t(/etc/init)\n"), std::string::npos);
    EXPECT_NE(list.find("\nYes\nTry again\n"), std::string::npos);
    EXPECT_NE(list.find("\nYes\ndo ray me"), std::string::npos);
    const std::string clean = listed(true);
    EXPECT_LT(clean.size(), list.size());
    EXPECT_EQ(clean.find("Pervert\n"), std::string::npos);
}

TEST(DriverMain, HelpAndVersionSayWhatTheyShould)
{
    const std::string usage = USAGE_TEXT;
    EXPECT_EQ(usage.rfind("Usage: jokemsg [--clean] [COUNT]\n", 0), 0u);
    EXPECT_NE(usage.find("65535 messages"), std::string::npos);
    EXPECT_NE(usage.find("Ctrl-C"), std::string::npos);
    EXPECT_NE(usage.find("--list"), std::string::npos);
    EXPECT_NE(usage.find("-h, --help"), std::string::npos);
    EXPECT_NE(usage.find("-V, --version"), std::string::npos);
    EXPECT_NE(usage.find("jokemsg(6)"), std::string::npos);
    // DOS and Windows have no manual page, and users there type slashes.
    const std::string slash_usage = SLASH_USAGE_TEXT;
    EXPECT_EQ(slash_usage.rfind("Usage: jokemsg [/C] [COUNT]\n", 0), 0u);
    for (const char *option : {"/C, --clean", "/L, --list", "/?, -h, --help",
                               "-V, --version", "README.TXT"})
        EXPECT_NE(slash_usage.find(option), std::string::npos) << option;
    EXPECT_EQ(slash_usage.find("jokemsg(6)"), std::string::npos);
    const std::string version = VERSION_TEXT;
    EXPECT_EQ(version.rfind("jokemsg " JOKEMSG_TEST_VERSION "\n", 0), 0u);
    EXPECT_NE(version.find("MIT"), std::string::npos);
    for (const std::string &text : {usage, slash_usage, version}) {
        EXPECT_EQ(text.back(), '\n');
        std::size_t start = 0;
        for (std::size_t end;
             (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            EXPECT_LT(end - start, 80u) << "a line is too long for a terminal";
    }
}

TEST(DriverMain, StopsAtTheFirstFailedWrite)
{
    for (long allowed : {0L, 1L, 2L}) {
        reset_fake({}, {1797856440, 0});
        fake.writes_allowed = allowed;
        const char *argv[] = {"jokemsg", "5"};
        EXPECT_EQ(driver_main(2, argv), 1);
        EXPECT_EQ(fake.messages_written, allowed);
        // Nothing follows the failed write: no pause, no further write.
        EXPECT_EQ(fake.trace.back(), 'W');
        EXPECT_EQ(fake.sleep_targets.size(), static_cast<std::size_t>(allowed));
    }
    for (const char *argument : {"--help", "--version"}) {
        reset_fake({}, {1797856440, 0});
        fake.writes_allowed = 0;
        const char *argv[] = {"jokemsg", argument};
        EXPECT_EQ(driver_main(2, argv), 1) << argument;
        EXPECT_EQ(fake.trace, "T") << argument;
    }
    // The list stops at its first failed line.
    for (long allowed : {0L, 1L, 100L}) {
        reset_fake({}, {1797856440, 0});
        fake.writes_allowed = allowed;
        const char *argv[] = {"jokemsg", "--list"};
        EXPECT_EQ(driver_main(2, argv), 1);
        EXPECT_EQ(fake.trace, std::string(allowed + 1, 'T'));
    }
}

// No message comes from a seed the clock did not give, and none after a
// pause that could not be waited; a request needs no clock at all.
TEST(DriverMain, StopsWhenTheClockOrTheSleepFails)
{
    const std::int64_t minute = 1797856440;
    struct failure_case {
        const char *name;
        long readings_allowed;
        long sleeps_allowed;
        std::string trace;
        long messages;
    };
    const failure_case cases[] = {
        {"the seed", 0, -1, "C", 0},
        {"the pause's target", 1, -1, "CWC", 1},
        {"the pause's first poll", 2, -1, "CWCC", 1},
        {"a poll after a sleep", 3, -1, "CWCCKSC", 1},
        {"the second pause's target", 4, -1, "CWCCKSCKWC", 2},
        {"the first sleep", -1, 0, "CWCCKS", 1},
        {"the second pause's sleep", -1, 1, "CWCCKSCKWCCKS", 2},
    };
    for (const failure_case &c : cases) {
        reset_fake({}, {minute, 0});
        random_state = 777;
        fake.readings_allowed = c.readings_allowed;
        fake.sleeps_allowed = c.sleeps_allowed;
        const char *argv[] = {"jokemsg", "3"};
        EXPECT_EQ(driver_main(2, argv), 1) << c.name;
        EXPECT_EQ(fake.trace, c.trace) << c.name;
        EXPECT_EQ(fake.messages_written, c.messages) << c.name;
        if (c.messages == 0) {
            EXPECT_EQ(random_state, 777u) << c.name << ": seeded all the same";
        }
    }
    for (const char *argument : {"--help", "--version", "--list"}) {
        reset_fake({}, {minute, 0});
        fake.readings_allowed = 0;
        fake.sleeps_allowed = 0;
        const char *argv[] = {"jokemsg", argument};
        EXPECT_EQ(driver_main(2, argv), 0) << argument;
        EXPECT_FALSE(fake.output.empty()) << argument;
    }
}

} // namespace
