// Which clock seeds make the core print exactly a given output. Reads the
// output of one run, with LF line breaks, from standard input; the
// arguments are that run's arguments. Runs the core's driver once for each
// seed from 0 to 59999 on a simulated platform and prints every seed whose
// run writes exactly that output, with the pauses it takes. Exits 0 when
// at least one seed matches, 1 when none does.
#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"
#include "platform.h"

static std::string expected;
static std::string written;
static std::vector<std::int64_t> pauses;
static clock_reading now;

clock_reading read_clock()
{
    return now;
}

bool key_waiting()
{
    return false;
}

bool write_message(const char *text)
{
    written += '\n';
    written += text;
    written += '\n';
    // A run that has left the expected output is given up at once.
    return expected.compare(0, written.size(), written) == 0;
}

void sleep_until(std::int64_t target_seconds)
{
    pauses.push_back(target_seconds - now.seconds);
    now = {target_seconds, 0};
}

int main(int argc, char **argv)
{
    for (int c; (c = std::getchar()) != EOF;)
        expected += static_cast<char>(c);

    std::vector<const char *> arguments{"jokemsg"};
    arguments.insert(arguments.end(), argv + 1, argv + argc);

    int matches = 0;
    for (std::uint16_t seed = 0; seed < 60000; ++seed) {
        written.clear();
        pauses.clear();
        now = {seed / 1000, static_cast<std::uint16_t>(seed % 1000)};
        const int status =
            driver_main(static_cast<int>(arguments.size()), arguments.data());
        if (status != 0 || written != expected)
            continue;
        ++matches;
        std::printf("seed %u pauses", static_cast<unsigned>(seed));
        for (std::int64_t p : pauses)
            std::printf(" %lld", static_cast<long long>(p));
        std::printf("\n");
    }
    if (matches == 0)
        std::fprintf(stderr,
                     "predict: no seed below 60000 gives this output\n");
    return matches > 0 ? 0 : 1;
}
