// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_TIME_WINDOWS_H
#define JOKEMSG_TIME_WINDOWS_H

// The clock that Windows' platform files share.

#include <cstdint>

// The wall clock, in the ticks of a FILETIME (file_time_windows.h): the
// precise clock where Windows has it. A reading the system left unwritten
// is reported on standard error and returns false.
bool ticks_now(std::int64_t &ticks);

#endif
