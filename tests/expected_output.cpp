// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the core prints for a command line, run on the fake platform, so
// that the tests of a real program compare with the core's own bytes
// rather than a copy of them:
//   jokemsg_expected [--crlf] [--slash-help] [--seed=SEED] [ARGUMENT...]
// --crlf writes each line break as CR LF, as DOS and Windows do;
// --slash-help makes "/?" ask for help and "/C" for a clean run, as there.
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
    long seed = 0;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--crlf") == 0)
            crlf = true;
        else if (std::strcmp(argv[first], "--slash-help") == 0)
            slash_help = true;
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
    for (const char c : fake.output) {
        if (crlf && c == '\n')
            output += '\r';
        output += c;
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    return std::fflush(stdout) == 0 ? status : 2;
}
