// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_HELP_TEXT_H
#define JOKEMSG_HELP_TEXT_H

// What --help and --version print, line breaks included. Where slashes
// are options, the help names them as users there type them.
extern const char USAGE_TEXT[];
extern const char SLASH_USAGE_TEXT[];
extern const char VERSION_TEXT[];

#endif
