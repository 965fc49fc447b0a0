// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The Windows platform file unchanged, but for the two calls that
// clock_hooks.h sends to the test clock.

// clang-format off
#include "clock_hooks.h"
#include "platform_windows.cpp"
// clang-format on
