// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "core_run.h"

#include <algorithm>

#include "driver.h"
#include "fake_platform.h"

core_run run_core(const std::vector<std::string> &arguments, long seed,
                  bool crlf, bool slashes)
{
    std::vector<const char *> argv{"jokemsg"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    reset_fake({}, {seed / 1000, static_cast<std::uint16_t>(seed % 1000)});
    fake.slash_options = slashes;
    core_run run;
    run.status = driver_main(static_cast<int>(argv.size()), argv.data());
    std::int64_t second = seed / 1000;
    for (const std::int64_t target : fake.sleep_targets) {
        run.pauses.push_back(target - second);
        second = target;
    }
    for (const char c : fake.output) {
        if (crlf && c == '\n')
            run.output += '\r';
        run.output += c;
    }
    run.clock_readings = static_cast<long>(
        std::count(fake.trace.begin(), fake.trace.end(), 'C'));
    return run;
}
