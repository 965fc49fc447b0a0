// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "command_tail.h"

static char program_name[] = "JOKEMSG";

int build_arguments(const unsigned char *tail, char *words, char **argv)
{
    // DOS 3 and later keep the program's path after the environment, but
    // the driver never reads argv[0], so a fixed name serves.
    int argc = 0;
    argv[argc++] = program_name;
    int length = tail[0] < COMMAND_TAIL_SIZE ? tail[0] : COMMAND_TAIL_SIZE - 1;
    const unsigned char *p = tail + 1;
    bool in_word = false;
    bool quoted = false;
    for (; length > 0 && *p != '\r'; --length, ++p) {
        const bool separator = !quoted && (*p == ' ' || *p == '\t');
        if (separator && in_word)
            *words++ = '\0';
        if (separator) {
            in_word = false;
            continue;
        }
        if (!in_word)
            argv[argc++] = words;
        in_word = true;
        if (*p == '"')
            quoted = !quoted;
        else
            *words++ = static_cast<char>(*p);
    }
    if (in_word)
        *words = '\0';
    argv[argc] = nullptr;
    return argc;
}
