// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the core prints for a command line, run on the fake platform, so
// that the tests of a real program compare with the core's own bytes
// rather than a copy of them:
//   jokemsg_expected [--crlf] [--slash-help] [--pauses] [--seed=SEED]
//                    [ARGUMENT...]
// --crlf writes each line break as CR LF, as DOS and Windows do;
// --slash-help makes "/?" ask for help and "/C" for a clean run, as there;
// --pauses prints, in place of the output, the length of each pause the
// run takes, in seconds, one a line.
// The clock stands still where it gives the seed, 0 unless --seed says
// otherwise (0 to 59999), which matters only for a command line that
// prints messages. Exits with the core's status.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "fake_platform.h"

int main(int argc, char **argv)
{
    bool crlf = false;
    bool slash_help = false;
    bool pauses = false;
    long seed = 0;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--crlf") == 0)
            crlf = true;
        else if (std::strcmp(argv[first], "--slash-help") == 0)
            slash_help = true;
        else if (std::strcmp(argv[first], "--pauses") == 0)
            pauses = true;
        else if (std::strncmp(argv[first], "--seed=", 7) == 0)
            seed = std::strtol(argv[first] + 7, nullptr, 10);
        else
            break;
    }
    std::vector<const char *> arguments{"jokemsg"};
    arguments.insert(arguments.end(), argv + first, argv + argc);

    reset_fake({}, {seed / 1000, static_cast<std::uint16_t>(seed % 1000)});
    fake.slash_options = slash_help;
    const int status =
        driver_main(static_cast<int>(arguments.size()), arguments.data());
    std::string output;
    // The clock stands still but for the sleeps, each of which moves it to
    // its pause's end.
    std::int64_t second = seed / 1000;
    for (const std::int64_t target : fake.sleep_targets) {
        if (pauses)
            output += std::to_string(target - second) + '\n';
        second = target;
    }
    for (const char c : pauses ? std::string() : fake.output) {
        if (crlf && c == '\n')
            output += '\r';
        output += c;
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    return std::fflush(stdout) == 0 ? status : 2;
}
