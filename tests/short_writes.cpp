// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Preloaded into the program, so that each write to standard output takes
// at most a few bytes of what it is given, as a write to a pipe, a socket
// or a terminal may when room is short or a signal comes: the program
// must go on with the rest. Built with the program's flags, it takes the
// name the program calls.

#include <cstddef>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Fewer than any message and its line breaks.
constexpr std::size_t MOST_BYTES = 7;

} // namespace

extern "C" ssize_t write(int descriptor, const void *bytes, std::size_t size)
{
    if (descriptor == STDOUT_FILENO && size > MOST_BYTES)
        size = MOST_BYTES;
    return syscall(SYS_write, descriptor, bytes, size);
}
