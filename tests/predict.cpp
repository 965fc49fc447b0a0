// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Which clock seeds explain the output of a run of jokemsg built for
// another platform: runs the core on the fake platform for every seed and
// prints those whose output matches the file byte for byte.
//   jokemsg_predict [--crlf] [--dos] [--slash-help] OUTPUT_FILE [ARGUMENT...]
// --crlf compares with each line break written as CR LF; --dos tries only
// the seeds a DOS clock, which counts hundredths, can give; --slash-help
// reads "/?" and "/C" as DOS and Windows do. Prints one line
// per matching seed: the seed, then each pause that run takes, in seconds.
// Exits 0 when some seed matches, 1 when none does, 2 on a usage error.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver.h"
#include "fake_platform.h"

static std::string with_crlf(const std::string &text)
{
    std::string converted;
    for (const char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

int main(int argc, char **argv)
{
    bool crlf = false;
    bool slash_help = false;
    int step = 1;
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-';
         ++first) {
        if (std::strcmp(argv[first], "--crlf") == 0)
            crlf = true;
        else if (std::strcmp(argv[first], "--dos") == 0)
            step = 10;
        else if (std::strcmp(argv[first], "--slash-help") == 0)
            slash_help = true;
        else
            break;
    }
    if (first >= argc) {
        (void)std::fprintf(stderr,
                           "usage: jokemsg_predict [--crlf] [--dos] "
                           "[--slash-help] OUTPUT_FILE [ARGUMENT...]\n");
        return 2;
    }
    std::ifstream file(argv[first], std::ios::binary);
    if (!file) {
        (void)std::fprintf(stderr, "jokemsg_predict: cannot read %s\n",
                           argv[first]);
        return 2;
    }
    const std::string output{std::istreambuf_iterator<char>(file), {}};
    std::vector<const char *> arguments{"jokemsg"};
    arguments.insert(arguments.end(), argv + first + 1, argv + argc);

    int matches = 0;
    for (int seed = 0; seed < 60000; seed += step) {
        const clock_reading start{seed / 1000,
                                  static_cast<std::uint16_t>(seed % 1000)};
        reset_fake({}, start);
        fake.slash_options = slash_help;
        driver_main(static_cast<int>(arguments.size()), arguments.data());
        if ((crlf ? with_crlf(fake.output) : fake.output) != output)
            continue;
        ++matches;
        std::printf("%d", seed);
        // The fake clock stands still but for the sleeps, so each sleep's
        // target is where the pause before it ended.
        std::int64_t from = start.seconds;
        for (const std::int64_t target : fake.sleep_targets) {
            std::printf(" %lld", static_cast<long long>(target - from));
            from = target;
        }
        std::printf("\n");
    }
    return matches > 0 ? 0 : 1;
}
