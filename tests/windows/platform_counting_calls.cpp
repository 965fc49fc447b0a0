// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The Windows platform file unchanged, but for its Sleep and its clock,
// which go through platform_probe's counted_sleep, counted_lookup and
// counted_coarse_clock, so that a pause's sleeps and readings can be
// counted on the real clock. windows.h is included first, as the platform
// file asks for it, so that the names are replaced in the platform file's
// calls alone.

// clang-format off
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void counted_sleep(DWORD milliseconds);
FARPROC WINAPI counted_lookup(HMODULE module, LPCSTR name);
void WINAPI counted_coarse_clock(FILETIME *now);
#define Sleep counted_sleep
#define GetProcAddress counted_lookup
#define GetSystemTimeAsFileTime counted_coarse_clock

// The program's own platform file, compiled again with its calls replaced.
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "platform_windows.cpp"
// clang-format on
