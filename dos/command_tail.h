// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_COMMAND_TAIL_H
#define JOKEMSG_COMMAND_TAIL_H

// DOS hands a program its command line as one tail, in the PSP: a length
// byte, then at most 127 characters ended by a carriage return. The shell
// has already taken the redirections out of it.
constexpr int COMMAND_TAIL_SIZE = 128;

// 127 characters make at most 64 words; the program's name and the null
// pointer that ends the list come on top.
constexpr int ARGUMENT_LIMIT = 66;

// Splits the tail into words as C runtimes do: spaces and tabs separate
// words, and double quotes keep them inside a word and are dropped.
// The words are copied, NUL-terminated, into `words` (COMMAND_TAIL_SIZE
// bytes); `argv` (ARGUMENT_LIMIT pointers) receives the program's name,
// the words and a null pointer. Returns the number of arguments, name
// included.
int build_arguments(const unsigned char *tail, char *words, char **argv);

#endif
