// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CLOCK_HOOKS_H
#define JOKEMSG_CLOCK_HOOKS_H

// Included ahead of the Windows platform file, it sends that file's clock
// reading and sleep to the test clock (tests/test_clock.h). windows.h is
// included here first, as the platform file asks for it, so that the names
// are replaced in the platform file's calls alone.
#define _WIN32_WINNT 0x0602
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void hooked_file_time(FILETIME *now);
void hooked_sleep(DWORD milliseconds);

#define GetSystemTimePreciseAsFileTime hooked_file_time
#define Sleep hooked_sleep

#endif
