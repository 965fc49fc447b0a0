// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "fake_platform.h"

#include <algorithm>

// Made before main, as every test's world: a test program that cannot
// allocate it has nothing to run.
fake_world fake; // NOLINT(cert-err58-cpp)

void reset_fake(std::deque<clock_reading> readings, clock_reading now)
{
    fake = fake_world{};
    fake.readings = std::move(readings);
    fake.now = now;
}

// Counts down a number of calls allowed to succeed; -1 allows them all.
static bool allowed(long &calls)
{
    if (calls == 0)
        return false;
    if (calls > 0)
        --calls;
    return true;
}

bool read_clock(clock_reading &now)
{
    fake.trace += 'C';
    if (!allowed(fake.readings_allowed))
        return false;
    if (fake.readings.empty()) {
        now = fake.now;
        return true;
    }
    now = fake.readings.front();
    fake.readings.pop_front();
    return true;
}

bool key_waiting()
{
    fake.trace += 'K';
    return true;
}

bool write_message(const char *text)
{
    fake.trace += 'W';
    if (!allowed(fake.writes_allowed))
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
    if (!allowed(fake.writes_allowed))
        return false;
    fake.output += text;
    return true;
}

bool slash_options()
{
    return fake.slash_options;
}

bool sleep_until(std::int64_t target_seconds)
{
    fake.trace += 'S';
    if (!allowed(fake.sleeps_allowed))
        return false;
    fake.sleep_targets.push_back(target_seconds);
    if (fake.readings.empty() && fake.now.seconds < target_seconds)
        fake.now = {target_seconds, 0};
    return true;
}
