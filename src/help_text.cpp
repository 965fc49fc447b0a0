// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "help_text.h"

// Every build of the core is given the version of the one project() that
// sets it; a build that forgets should not print a made-up one.
#ifndef JOKEMSG_VERSION
#error "JOKEMSG_VERSION is not defined"
#endif

// What every platform's help says alike; the lines around it name the
// options as that platform's users type them.
#define ABOUT_THE_COUNT                                                        \
    "Print COUNT joke messages (default 1), dressed up as system and error\n"  \
    "messages and chosen at random from a fixed table, with a pause of 2 to\n" \
    "11 seconds between two of them.\n"                                        \
    "\n"                                                                       \
    "COUNT is a whole number; an argument that does not start with one\n"      \
    "prints nothing. It wraps at 65536: -1 prints 65535 messages, which\n"     \
    "takes four and a half days. Ctrl-C ends the program at any time.\n"       \
    "\n"

// Two lines, each text indenting the second as wide as its column of
// option names.
#define WHAT_CLEAN_LEAVES_OUT                                                  \
    "leave out the messages that are sexual, about suicide or\n"
#define AND_WHAT_ELSE "self-harm, threats of violence or slurs on a group\n"

#define WHAT_LIST_PRINTS                                                       \
    "print every message the table holds, one a line, and exit\n"

// clang-format off
const char USAGE_TEXT[] =
    "Usage: jokemsg [--clean] [COUNT]\n"
    "  or:  jokemsg [--clean] --list\n" ABOUT_THE_COUNT
    "      --clean    " WHAT_CLEAN_LEAVES_OUT
    "                 " AND_WHAT_ELSE
    "      --list     " WHAT_LIST_PRINTS
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "The manual page jokemsg(6) tells more.\n";

// DOS and Windows have no manual page; their zips hold a README.TXT.
const char SLASH_USAGE_TEXT[] =
    "Usage: jokemsg [/C] [COUNT]\n"
    "  or:  jokemsg [/C] /L\n" ABOUT_THE_COUNT
    "  /C, --clean      " WHAT_CLEAN_LEAVES_OUT
    "                   " AND_WHAT_ELSE
    "  /L, --list       " WHAT_LIST_PRINTS
    "  /?, -h, --help   show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "The README.TXT that comes with the program tells more.\n";
// clang-format on

// A static program carries the C library, whose license wants its
// copyright shown beside the program's (cmake/static.cmake).
#ifndef JOKEMSG_NOTICE
#define JOKEMSG_NOTICE ""
#endif

const char VERSION_TEXT[] =
    "jokemsg " JOKEMSG_VERSION "\n"
    "Copyright (C) 2026 the jokemsg authors\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n" JOKEMSG_NOTICE;
