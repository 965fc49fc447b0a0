// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_DRIVER_H
#define JOKEMSG_DRIVER_H

#include <cstdint>

// The whole run: read the request, seed, read the count, print and pause.
// Returns the exit status: 0 when everything was written, 1 after a failed
// write, clock reading or sleep, which the platform has reported.
int driver_main(int argc, const char *const *argv);

// Whether an argument asks for a clean run, one that leaves out the
// messages left_out names: only the exact word "--clean", and "/C" or "/c"
// where slashes count, as slash_options says they do on DOS and Windows.
// It may stand anywhere among the arguments; the count, or a request for
// help or the version, comes from the first argument that is not one.
bool clean_option(const char *argument, bool slashes);

// What the argument that holds the count asks for. Only these exact words
// ask for help ("--help", "-h"), the version ("--version", "-V") or the
// list of messages ("--list"), and "/?", "/L" and "/l" only where slashes
// count; every other argument is a count, read by
// parse_count.
enum class request { count, help, version, list };
request read_request(const char *argument, bool slashes);

// The count an argument asks for. Every string gives one; there is no
// error, and the result wraps to 16 bits.
std::uint16_t parse_count(const char *argument);

// Returns true once the whole-second clock has reached the reading taken
// at the call plus the given number of seconds; false at once when the
// clock cannot be read or the platform cannot sleep.
bool wait_seconds(std::int16_t seconds);

#endif
