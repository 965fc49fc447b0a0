// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the core prints for a command line, run on the fake platform, so
// that the tests of a real program compare with the core's own bytes
// rather than a copy of them:
//   jokemsg_expected [--crlf] [--slash-help] [ARGUMENT...]
// --crlf writes each line break as CR LF, as DOS and Windows do;
// --slash-help makes "/?" ask for help, as there. The clock stands at 0,
// which matters only for a command line that prints messages. Exits with
// the core's status.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "fake_platform.h"

int main(int argc, char **argv)
{
    bool crlf = false;
    bool slash_help = false;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--crlf") == 0)
            crlf = true;
        else if (std::strcmp(argv[first], "--slash-help") == 0)
            slash_help = true;
        else
            break;
    }
    std::vector<const char *> arguments{"jokemsg"};
    arguments.insert(arguments.end(), argv + first, argv + argc);

    reset_fake();
    fake.slash_help = slash_help;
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
