// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CLEAN_MESSAGES_H
#define JOKEMSG_CLEAN_MESSAGES_H

#include <cstdint>

// Whether a clean run leaves out the message at this index (0 to 237):
// one that is sexual, about suicide or self-harm, a threat of death or
// violence against the reader, or a slur aimed at a group of people.
bool left_out(std::uint16_t index);

#endif
