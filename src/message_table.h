// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_MESSAGE_TABLE_H
#define JOKEMSG_MESSAGE_TABLE_H

#include <cstddef>

constexpr std::size_t MESSAGE_COUNT = 238;
constexpr std::size_t MESSAGE_SIZE = 80;

// Fixed-width records, each a NUL-terminated text padded with NULs.
extern const char message_table[MESSAGE_COUNT][MESSAGE_SIZE];

#endif
