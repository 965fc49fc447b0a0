// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The output of messages through write(2), in a loop of its own. stdio's
// asks a write that wrote nothing again, forever, and gives up at once on
// a descriptor that another program left non-blocking and that is full,
// where a blocking one would have waited for the reader.

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "platform.h"

// How a write of everything went: done, or an error number, or for a
// failure that has none, what happened.
struct write_outcome {
    bool done;
    int error;
    const char *reason;
};

// A descriptor that poll() calls ready and write() then calls full again,
// this many times in a row with nothing taken, is taken for one that will
// never take more, rather than asked again and again.
constexpr int MOST_FUTILE_WAITS = 3;

static write_outcome write_all(int descriptor, const char *bytes,
                               std::size_t size)
{
    int futile_waits = 0;
    bool interrupted = false;
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        // Taken before any pointer moves: going on would start the next
        // write past the end of the bytes.
        if (written > 0 && static_cast<std::size_t>(written) > size)
            return {false, 0,
                    "the system reported more bytes written than it was given"};
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            futile_waits = 0;
            interrupted = false;
            continue;
        }
        if (written == 0)
            return {false, 0, "nothing was written"};
        // No answer but -1 tells of a failure, and only that one sets
        // errno; any other is the system's fault, not the output's.
        if (written != -1)
            return {false, 0, "write gave an answer that it never gives"};
        // The program handles no signal, so a second interruption in a
        // row is taken for a system that refuses the call.
        if (errno == EINTR && !interrupted) {
            interrupted = true;
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return {false, errno, nullptr};
        if (futile_waits++ == MOST_FUTILE_WAITS)
            return {false, errno, nullptr};
        // Full, and non-blocking: waits as a blocking descriptor would.
        pollfd output{descriptor, POLLOUT, 0};
        const int ready = poll(&output, 1, -1);
        if (ready == -1 && errno != EINTR)
            return {false, errno, nullptr};
        if (ready < -1)
            return {false, 0, "poll gave an answer that it never gives"};
    }
    return {true, 0, nullptr};
}

void report_problem(const char *what, const char *reason)
{
    // The longest line the program has fits; a longer one is cut short.
    char line[256];
    std::size_t size = 0;
    const char *const parts[] = {"jokemsg: ", what, ": ", reason, "\n"};
    for (const char *part : parts)
        for (const char *c = part; *c != '\0' && size < sizeof line; ++c)
            line[size++] = *c;
    line[size - 1] = '\n';
    // Nothing is left to tell if standard error fails too.
    (void)write_all(STDERR_FILENO, line, size);
}

static bool written_out(const char *bytes, std::size_t size)
{
    const write_outcome outcome = write_all(STDOUT_FILENO, bytes, size);
    if (outcome.done)
        return true;
    if (outcome.reason != nullptr)
        report_problem("write error", outcome.reason);
    else
        report_failure("write error", outcome.error);
    return false;
}

bool write_message(const char *text)
{
    // One write, so that the message is out whole before the pause or not
    // at all; a text too long for the line goes out in three.
    char line[512];
    const std::size_t length = std::strlen(text);
    if (length + 2 > sizeof line)
        return written_out("\n", 1) && written_out(text, length) &&
               written_out("\n", 1);
    std::size_t size = 0;
    line[size++] = '\n';
    for (const char *c = text; *c != '\0'; ++c)
        line[size++] = *c;
    line[size++] = '\n';
    return written_out(line, size);
}

bool write_text(const char *text)
{
    return written_out(text, std::strlen(text));
}
