// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The sizes that memory_hooks.h hands the platform files' malloc.
#include "memory_hooks.h"

#include <cstdint>

std::size_t hooked_allocation_size(std::size_t size)
{
    return std::getenv("JOKEMSG_NO_MEMORY") != nullptr ? SIZE_MAX : size;
}
