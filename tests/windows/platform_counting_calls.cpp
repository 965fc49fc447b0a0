// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The Windows platform's clock and pause unchanged, but for their Sleep
// and their clock, which go through platform_probe's counted_sleep,
// counted_lookup and counted_coarse_clock, so that a pause's sleeps and
// readings can be counted on the real clock. windows.h is included first,
// as the platform files ask for it, so that the names are replaced in the
// platform files' calls alone.

// clang-format off
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void counted_sleep(DWORD milliseconds);
FARPROC WINAPI counted_lookup(HMODULE module, LPCSTR name);
void WINAPI counted_coarse_clock(FILETIME *now);
#define Sleep counted_sleep
#define GetProcAddress counted_lookup
#define GetSystemTimeAsFileTime counted_coarse_clock

// The program's own clock and pause, compiled again with their calls
// replaced.
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "time_windows.cpp"
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "sleep_windows.cpp"
// clang-format on
