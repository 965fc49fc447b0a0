// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "fake_platform.h"

#include <algorithm>

fake_world fake;

void reset_fake(std::deque<clock_reading> readings, clock_reading now)
{
    fake = fake_world{};
    fake.readings = std::move(readings);
    fake.now = now;
}

clock_reading read_clock()
{
    fake.trace += 'C';
    if (fake.readings.empty())
        return fake.now;
    const clock_reading next = fake.readings.front();
    fake.readings.pop_front();
    return next;
}

bool key_waiting()
{
    fake.trace += 'K';
    return true;
}

static bool write_allowed()
{
    if (fake.writes_allowed == 0)
        return false;
    if (fake.writes_allowed > 0)
        --fake.writes_allowed;
    return true;
}

bool write_message(const char *text)
{
    fake.trace += 'W';
    if (!write_allowed())
        return false;
    fake.output += '\n';
    fake.output += text;
    fake.output += '\n';
    ++fake.messages_written;
    return true;
}

bool write_text(const char *text)
{
    fake.trace += 'T';
    if (!write_allowed())
        return false;
    fake.output += text;
    return true;
}

bool slash_options()
{
    return fake.slash_options;
}

void sleep_until(std::int64_t target_seconds)
{
    fake.trace += 'S';
    fake.sleep_targets.push_back(target_seconds);
    if (fake.readings.empty() && fake.now.seconds < target_seconds)
        fake.now = {target_seconds, 0};
}
