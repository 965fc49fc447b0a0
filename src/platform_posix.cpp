#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <poll.h>

#include "driver.h"
#include "platform.h"

// The longest message and its two line breaks fit, so printf followed by
// fflush leaves in one write(2) whatever stdout is.
static char output_buffer[512];

int main(int argc, char **argv)
{
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    return driver_main(argc, argv);
}

clock_reading read_clock()
{
    // time() can lag the true second by a scheduler tick; this cannot.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return {static_cast<std::int64_t>(now.tv_sec),
            static_cast<std::uint16_t>(now.tv_nsec / 1000000)};
}

bool key_waiting()
{
    // A zero timeout only asks; nothing is read. A closed stdin answers
    // POLLNVAL, which is as good as no key.
    pollfd input{0, POLLIN, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
}

bool write_message(const char *text)
{
    if (std::printf("\n%s\n", text) >= 0 && std::fflush(stdout) == 0)
        return true;
    const int error = errno;
    std::fprintf(stderr, "jokemsg: write error: %s\n", std::strerror(error));
    return false;
}

void sleep_until(std::int64_t target_seconds)
{
    // An absolute sleep on the realtime clock follows the clock when it is
    // set while we wait, so the pause still ends at the target second.
    // Input that is waiting makes stdin always ready, so poll() with a
    // timeout could not serve as the sleep.
    timespec target{};
    target.tv_sec = static_cast<time_t>(target_seconds);
    clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &target, nullptr);
}
