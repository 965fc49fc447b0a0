// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The run of a hosted platform, which each platform's entry point hands
// its arguments to, and the failure line made of an error number,
// whatever writes it.

#include <cstdio>
#include <cstring>

#include "driver.h"
#include "platform.h"

// The longest message and its two line breaks, even as CR LF, fit, so
// printf followed by fflush leaves in one write whatever stdout is, where
// the output goes through stdio.
static char output_buffer[512];

int hosted_main(int argc, const char *const *argv)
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
    report_problem(what, std::strerror(error));
}
