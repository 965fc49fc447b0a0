// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The Windows platform file unchanged, but for its Sleep, which goes to
// platform_probe's counted_sleep so that a pause's sleeps can be counted.
// windows.h is included first, as the platform file asks for it, so that
// the name is replaced in the platform file's call alone.

// clang-format off
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void counted_sleep(DWORD milliseconds);
#define Sleep counted_sleep

#include "platform_windows.cpp"
// clang-format on
