// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_INT64_DIVISION_H
#define JOKEMSG_INT64_DIVISION_H

// A 32-bit processor divides at most 64 bits by 32, so the compiler turns
// a division or remainder of 64-bit values into calls of these, which a
// hosted build takes from its compiler's support library. They round
// toward zero like the operators; dividing by zero is undefined, as there.

#include <cstdint>

extern "C" {
std::uint64_t __udivdi3(std::uint64_t dividend, std::uint64_t divisor);
std::uint64_t __umoddi3(std::uint64_t dividend, std::uint64_t divisor);
std::int64_t __divdi3(std::int64_t dividend, std::int64_t divisor);
std::int64_t __moddi3(std::int64_t dividend, std::int64_t divisor);
}

#endif
