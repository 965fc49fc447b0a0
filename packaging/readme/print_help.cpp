// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The core's help as a platform's users see it, so that the READMEs of
// the zips and tarballs take their option lines from it at release time
// rather than from a copy that a new option would have to be added to:
//   print_help dashes|slashes
// slashes is the help of DOS and Windows, where /C, /L and /? count.

#include <cstdio>
#include <cstring>

#include "help_text.h"

int main(int argc, char **argv)
{
    const bool slashes = argc == 2 && std::strcmp(argv[1], "slashes") == 0;
    if (argc != 2 || (!slashes && std::strcmp(argv[1], "dashes") != 0)) {
        (void)std::fputs("usage: print_help dashes|slashes\n", stderr);
        return 2;
    }
    const bool written =
        std::fputs(slashes ? SLASH_USAGE_TEXT : USAGE_TEXT, stdout) >= 0;
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
