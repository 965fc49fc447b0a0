// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Feeds arbitrary bytes to the count conversion and compares the result
// with a second, independent reading of the same rule: only the count's
// low 16 bits survive, so every step can be taken modulo 2^16 directly.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver.h"

static std::uint16_t reference_count(const std::string &argument)
{
    std::size_t i = argument.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    int sign = 1;
    if (argument[i] == '+' || argument[i] == '-')
        sign = argument[i++] == '-' ? -1 : 1;
    unsigned long low = 0;
    for (; i < argument.size() && argument[i] >= '0' && argument[i] <= '9'; ++i)
        low =
            (low * 10 + static_cast<unsigned long>(argument[i] - '0')) % 65536;
    return static_cast<std::uint16_t>(sign < 0 ? (65536 - low) % 65536 : low);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size)
{
    // An argument ends at its first NUL, as it does on a command line.
    std::string argument(reinterpret_cast<const char *>(data), size);
    argument.resize(std::strlen(argument.c_str()));
    if (parse_count(argument.c_str()) != reference_count(argument))
        std::abort();
    return 0;
}
