// Which seeds explain an output of JOKEMSG.COM: runs the core on the fake
// platform for each of the 6000 seeds a DOS clock can give and prints
// those whose output, with DOS line breaks, matches the file byte for
// byte, one a line with the seconds of pause that run takes:
//   jokemsg_predict OUT.TXT [ARGUMENT]
// Exits 0 when some seed matches, 1 when none does, 2 on a usage error.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "driver.h"
#include "fake_platform.h"

static std::string with_dos_line_breaks(const std::string &text)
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
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: jokemsg_predict OUTPUT_FILE [ARGUMENT]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "jokemsg_predict: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string output{std::istreambuf_iterator<char>(file), {}};
    const char *const program_argv[] = {"JOKEMSG",
                                        argc == 3 ? argv[2] : nullptr, nullptr};
    int matches = 0;
    // DOS counts hundredths of a second, so every seed is a multiple of 10.
    for (int seed = 0; seed < 60000; seed += 10) {
        const clock_reading start{seed / 1000,
                                  static_cast<std::uint16_t>(seed % 1000)};
        reset_fake({}, start);
        driver_main(argc - 1, program_argv);
        if (with_dos_line_breaks(fake.output) != output)
            continue;
        std::printf("%d %lld\n", seed,
                    static_cast<long long>(fake.now.seconds - start.seconds));
        ++matches;
    }
    return matches > 0 ? 0 : 1;
}
