// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_STDIO_PLATFORM_H
#define JOKEMSG_STDIO_PLATFORM_H

// Writes "jokemsg: WHAT: " and the C library's text for the error number
// as one line on standard error, which is all a failure ever says.
void report_failure(const char *what, int error);

// The same line with a reason of its own, for a failure the system
// reports with no error number (a call that answers success having done
// nothing).
void report_problem(const char *what, const char *reason);

// The whole run of the program, given the arguments as bytes; returns the
// exit status. Each hosted platform's entry point calls it.
int hosted_main(int argc, const char *const *argv);

// Called once the run has said all it has to say, before the program ends:
// where the program's console is its own (a double click opened it), is
// both its input and its output and has a window a person can see, asks
// for a key and waits for it, so that the window stays open to be read;
// anywhere else returns at once, having written nothing. Whatever the
// console answers, the wait is never a busy one, and ends where no key can
// come. Never changes what the break key does.
void hold_own_console();

#endif
