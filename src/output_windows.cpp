// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The output of messages through C stdio (Windows, whose C library makes
// each line break CR LF in text mode).

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <winerror.h>

#include "platform.h"

void report_problem(const char *what, const char *reason)
{
    // Nothing is left to tell if standard error fails too.
    (void)std::fprintf(stderr, "jokemsg: %s: %s\n", what, reason);
}

static bool pipe_gone(unsigned long error)
{
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
           error == ERROR_PIPE_NOT_CONNECTED;
}

// Some C libraries write at a line break inside printf and report the
// failure only in the stream's error flag, so that is checked too. A C
// library may also fail a short write without an error number; the reason
// then says what happened rather than "No error".
static bool written_out(bool written)
{
    if (written && std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return true;
    // A pipe whose reader has gone answers a write with ERROR_NO_DATA
    // ("The pipe is being closed"; wine, on a Unix pipe, with
    // ERROR_PIPE_NOT_CONNECTED), which msvcrt knows no error number for
    // and calls EINVAL. The system's own error, which it keeps in
    // _doserrno, tells the truth.
    if (pipe_gone(_doserrno))
        report_failure("write error", EPIPE);
    else if (errno == 0)
        report_problem("write error", "the output took less than it was given");
    else
        report_failure("write error", errno);
    return false;
}

// The error numbers start at none, so that one left from before is never
// taken for this write's.
static void clear_errors()
{
    errno = 0;
    _doserrno = 0;
}

bool write_message(const char *text)
{
    clear_errors();
    return written_out(std::printf("\n%s\n", text) >= 0);
}

bool write_text(const char *text)
{
    clear_errors();
    return written_out(std::fputs(text, stdout) >= 0);
}
