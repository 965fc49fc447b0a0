// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CORE_RUN_H
#define JOKEMSG_CORE_RUN_H

#include <cstdint>
#include <string>
#include <vector>

// What the core does for a command line on the fake platform, whose clock
// stands still at the seed (its second and millisecond within the minute,
// 0 to 59999) but for the sleeps, each of which moves it to its pause's
// end.
struct core_run {
    int status = 0;
    std::string output;               // with CR LF line breaks if asked for
    std::vector<std::int64_t> pauses; // in seconds, in the order taken
    long clock_readings = 0;
};

// crlf writes each line break as CR LF, as DOS and Windows do; slashes
// makes "/?", "/L" and "/C" options, as there.
core_run run_core(const std::vector<std::string> &arguments, long seed,
                  bool crlf, bool slashes);

#endif
