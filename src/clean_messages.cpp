// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "clean_messages.h"

// Chosen by reading every text: mild toilet humour, mild insults of the
// reader, nonsense and dark humour about third parties stay in, so that a
// clean run keeps most of the table.
static const std::uint16_t LEFT_OUT_INDEXES[] = {
    // Sexual, plain innuendo included.
    8, 10, 13, 40, 63, 93, 94, 98, 134, 145, 146, 151, 152, 170, 202, 233,
    // About suicide or self-harm.
    34, 83,
    // Threats of death or violence against the reader.
    36, 92, 178,
    // Aimed at a group of people.
    16, 59};

bool left_out(std::uint16_t index)
{
    // A loop of its own: the core takes nothing from the library, not even
    // <algorithm>.
    for (const std::uint16_t out : LEFT_OUT_INDEXES)
        // cppcheck-suppress useStlAlgorithm
        if (out == index)
            return true;
    return false;
}
