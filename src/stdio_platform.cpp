// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The part of a hosted platform that C stdio gives every system alike: the
// entry point and the output of messages.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver.h"
#include "platform.h"
#include "stdio_platform.h"

// The longest message and its two line breaks, even as CR LF, fit, so
// printf followed by fflush leaves in one write whatever stdout is.
static char output_buffer[512];

int main(int argc, char **argv)
{
    // Should this fail, the default buffering serves as well: every
    // message is flushed anyway.
    (void)std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    const int status = driver_main(argc, argv);
    hold_own_console();
    return status;
}

void report_failure(const char *what, int error)
{
    // Nothing is left to tell if standard error fails too.
    (void)std::fprintf(stderr, "jokemsg: %s: %s\n", what, std::strerror(error));
}

// Some C libraries write at a line break inside printf and report the
// failure only in the stream's error flag, so that is checked too.
static bool written_out(bool written)
{
    if (written && std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return true;
    report_failure("write error", errno);
    return false;
}

bool write_message(const char *text)
{
    return written_out(std::printf("\n%s\n", text) >= 0);
}

bool write_text(const char *text)
{
    return written_out(std::fputs(text, stdout) >= 0);
}
