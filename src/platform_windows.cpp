// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The build sets _WIN32_WINNT to the oldest Windows the program starts on
// (cmake/windows.cmake).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "platform.h"

bool slash_options()
{
    return true;
}

static bool console_key_waiting(HANDLE input)
{
    // Peeking leaves every event in the buffer. Mouse, focus and key-up
    // events are not keys; more events than fit here are taken as a key.
    INPUT_RECORD events[64];
    DWORD count = 0;
    if (PeekConsoleInputW(input, events, 64, &count) == 0)
        return false;
    for (DWORD i = 0; i < count; ++i)
        if (events[i].EventType == KEY_EVENT &&
            events[i].Event.KeyEvent.bKeyDown != 0)
            return true;
    return count == 64;
}

bool key_waiting()
{
    // _isatty is true for the NUL device, so the console is recognised by
    // its mode instead.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode) != 0)
        return console_key_waiting(input);
    DWORD available = 0;
    return GetFileType(input) == FILE_TYPE_PIPE &&
           PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) !=
               0 &&
           available > 0;
}

// What every character outside ASCII becomes in the arguments the core
// reads: a byte outside ASCII too, which is neither a digit, a sign, a
// space nor a letter of an option.
constexpr char NOT_ASCII = '\x80';

// The argument as bytes, in its own memory, which holds two bytes for each
// of its characters: each byte is written where its character was read,
// or before it.
static const char *narrowed(wchar_t *argument)
{
    auto *bytes = reinterpret_cast<char *>(argument);
    std::size_t i = 0;
    for (; argument[i] != L'\0'; ++i)
        bytes[i] =
            argument[i] < 0x80 ? static_cast<char>(argument[i]) : NOT_ASCII;
    bytes[i] = '\0';
    return bytes;
}

// The command line as Windows holds it, in UTF-16. The C library's main
// would take it through the ANSI code page, whose best-fit conversion
// turns lookalikes into the ASCII they resemble (U+FF12 into "2", U+2212
// into "-", U+FF0F into "/"), so that an argument would ask for what none
// of its characters is. The build links with -municode for this entry.
int wmain(int argc, wchar_t **argv)
{
    auto **arguments = static_cast<const char **>(std::malloc(
        (static_cast<std::size_t>(argc) + 1) * sizeof(const char *)));
    if (arguments == nullptr) {
        report_failure("cannot read the arguments", ENOMEM);
        return 1;
    }
    for (int i = 0; i < argc; ++i)
        arguments[i] = narrowed(argv[i]);
    arguments[argc] = nullptr;
    return hosted_main(argc, arguments);
}
