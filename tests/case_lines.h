// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CASE_LINES_H
#define JOKEMSG_CASE_LINES_H

// The table of cases, read and judged for one platform's runner:
//   jokemsg_expected --cases=TABLE [--shell] PLATFORM [NAME CLOCK GIVES
//                    [ARGUMENT...]]
//   jokemsg_expected --cases=TABLE --platforms
// prints a line for each row that applies to PLATFORM, and for each row
// whose claim fails on any platform: a JSON object, or with --shell
// assignments to bash's variables, for eval. Given a NAME, CLOCK and
// GIVES, the one row they make with the ARGUMENTs as they are, judged by
// the table's rules, in place of the table's rows. A row the table
// cannot hold stops it, with status 1 and the line on standard error.
// Neither form needs a rule of the table's to read: JavaScript parses the
// JSON and takes the bytes of the arguments and the output from hex, as
// a command line need not be UTF-8; bash evals $'...' words in which
// every byte but printable ASCII is \xHH, which it reads the same in any
// locale, and the shell has no JSON reader of its own.
// --platforms prints the platforms the table's header names, one a line.
// argv[0] is the program's, argv[1] the --cases option.
int print_cases(int argc, char **argv);

#endif
