// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_STDIO_PLATFORM_H
#define JOKEMSG_STDIO_PLATFORM_H

// Writes "jokemsg: WHAT: " and the C library's text for the error number
// as one line on standard error, which is all a failure ever says.
void report_failure(const char *what, int error);

#endif
