// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_MEMORY_HOOKS_H
#define JOKEMSG_MEMORY_HOOKS_H

// Included ahead of the Windows platform's files, it lets a test take
// their memory away:
//   JOKEMSG_NO_MEMORY=1  each malloc they make asks for SIZE_MAX bytes,
//       more than any process has, which the C library's own malloc
//       refuses as it does once memory has run out
// They call std::malloc, which no macro can send to a function of the
// test's own, so the call stays the C library's and only its size is
// replaced. The C library's headers are included here first, as the
// platform files ask for them, so that the name is replaced in the
// platform files' calls alone.
#include <cstddef>
#include <cstdlib>

std::size_t hooked_allocation_size(std::size_t size);

#define malloc(size) malloc(hooked_allocation_size(size))

#endif
