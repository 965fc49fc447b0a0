// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_FAKE_PLATFORM_H
#define JOKEMSG_FAKE_PLATFORM_H

// A scripted world for the core: the clock answers from a list of readings
// and, once the list runs out, stands still until a sleep moves it to the
// sleep's target. Writes, clock readings and sleeps can be made to fail
// after a number of them, as a system refuses them. Every call into the
// platform is traced, a failed one too.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform.h"

struct fake_world {
    std::deque<clock_reading> readings; // answered first, in order
    clock_reading now{0, 0};            // answered once readings run out
    long writes_allowed = -1;           // writes that succeed; -1 = all
    long readings_allowed = -1;         // clock readings that succeed
    long sleeps_allowed = -1;           // sleeps that succeed
    bool slash_options = false;         // what slash_options() answers

    // One letter per call: C clock, K keyboard, S sleep, W write of a
    // message, T write of a text.
    std::string trace;
    std::vector<std::int64_t> sleep_targets;
    std::string output;
    long messages_written = 0;
};

extern fake_world fake;

// Starts a fresh world whose clock answers the given readings in turn.
void reset_fake(std::deque<clock_reading> readings = {},
                clock_reading now = {0, 0});

#endif
