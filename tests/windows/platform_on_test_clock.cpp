// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The Windows platform's files unchanged, but for the calls that
// clock_hooks.h replaces with the test clock's and console_hooks.h with a
// scripted console's, and the sizes memory_hooks.h hands malloc.

// clang-format off
#include "clock_hooks.h"
#include "console_hooks.h"
#include "memory_hooks.h"
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "platform_windows.cpp"
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "time_windows.cpp"
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "sleep_windows.cpp"
// NOLINTNEXTLINE(bugprone-suspicious-include)
#include "hold_windows.cpp"
// clang-format on
