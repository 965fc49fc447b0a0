// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "driver.h"

#include "clean_messages.h"
#include "help_text.h"
#include "message_table.h"
#include "platform.h"
#include "random_source.h"

std::uint16_t parse_count(const char *argument)
{
    const char *p = argument;
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Wrapping without an overflow check is intended: huge and negative
    // numbers are reduced modulo 2^32 and then to the 16-bit counter.
    std::uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::uint16_t>(value);
}

static bool same_text(const char *a, const char *b)
{
    for (; *a == *b; ++a, ++b)
        if (*a == '\0')
            return true;
    return false;
}

bool clean_option(const char *argument, bool slashes)
{
    return same_text(argument, "--clean") ||
           (slashes &&
            (same_text(argument, "/C") || same_text(argument, "/c")));
}

request read_request(const char *argument, bool slashes)
{
    if (same_text(argument, "--help") || same_text(argument, "-h") ||
        (slashes && same_text(argument, "/?")))
        return request::help;
    if (same_text(argument, "--version") || same_text(argument, "-V"))
        return request::version;
    if (same_text(argument, "--list") ||
        (slashes && (same_text(argument, "/L") || same_text(argument, "/l"))))
        return request::list;
    return request::count;
}

// One write a line, as a message is written, so that a reader that leaves
// after the first lines ends the program as it ends a run.
static bool write_list(bool clean)
{
    char line[MESSAGE_SIZE + 1];
    for (std::size_t index = 0; index < MESSAGE_COUNT; ++index) {
        if (clean && left_out(static_cast<std::uint16_t>(index)))
            continue;
        std::size_t length = 0;
        for (const char *c = message_table[index]; *c != '\0'; ++c)
            line[length++] = *c;
        line[length++] = '\n';
        line[length] = '\0';
        if (!write_text(line))
            return false;
    }
    return true;
}

static bool answer(request asked, bool clean, bool slash)
{
    switch (asked) {
    case request::help:
        return write_text(slash ? SLASH_USAGE_TEXT : USAGE_TEXT);
    case request::version:
        return write_text(VERSION_TEXT);
    case request::list:
        return write_list(clean);
    case request::count:
        break;
    }
    return false;
}

// A left-out message costs one more value from the generator, not a
// different mapping, so a clean run is as fixed by its seed as a plain one.
static std::uint16_t draw_message(bool clean)
{
    std::uint16_t index = pick_message(next_random());
    while (clean && left_out(index))
        index = pick_message(next_random());
    return index;
}

// A clean run is asked for wherever "--clean" stands: whoever puts it after
// the count still means to leave the crude messages out. The count, or a
// request, is the first argument that is not "--clean"; nullptr when there
// is none.
static const char *read_arguments(int argc, const char *const *argv, bool slash,
                                  bool &clean)
{
    const char *argument = nullptr;
    clean = false;
    for (int i = 1; i < argc; ++i) {
        if (clean_option(argv[i], slash))
            clean = true;
        else if (argument == nullptr)
            argument = argv[i];
    }
    return argument;
}

int driver_main(int argc, const char *const *argv)
{
    const bool slash = slash_options();
    bool clean = false;
    const char *argument = read_arguments(argc, argv, slash, clean);
    const request asked =
        argument != nullptr ? read_request(argument, slash) : request::count;
    // A request is answered before the clock is read: it needs none, and
    // it still works where the clock cannot be read.
    if (asked != request::count)
        return answer(asked, clean, slash) ? 0 : 1;
    std::uint16_t seed = 0;
    if (!clock_seed(seed))
        return 1;
    seed_random(seed);
    std::uint16_t count = argument != nullptr ? parse_count(argument) : 1;
    while (count != 0) {
        --count;
        if (!write_message(message_table[draw_message(clean)]))
            return 1;
        if (count != 0 && !wait_seconds(pause_length(next_random())))
            return 1;
    }
    return 0;
}
