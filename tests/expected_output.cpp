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
//   jokemsg_expected --seed-of=CLOCK
// prints the seed a clock such as "2026-12-21 12:34:12.345" gives.
//   jokemsg_expected --cases=TABLE ...
// reads and judges the table of cases for a platform's runner
// (case_lines.h).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "case_lines.h"
#include "case_table.h"
#include "core_run.h"

static int print_seed(const char *clock)
{
    table_row row;
    std::string error;
    if (!read_clock(clock, row, error)) {
        (void)std::fprintf(stderr, "jokemsg_expected: %s\n", error.c_str());
        return 2;
    }
    (void)std::printf("%ld\n", row.seed);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strncmp(argv[1], "--cases=", 8) == 0)
        return print_cases(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], "--seed-of=", 10) == 0)
        return print_seed(argv[1] + 10);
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
    const core_run run =
        run_core({argv + first, argv + argc}, seed, crlf, slash_help);
    std::string output;
    if (pauses)
        for (const std::int64_t pause : run.pauses)
            output += std::to_string(pause) + '\n';
    else
        output = run.output;
    const bool written =
        std::fwrite(output.data(), 1, output.size(), stdout) == output.size();
    return written && std::fflush(stdout) == 0 ? run.status : 2;
}
