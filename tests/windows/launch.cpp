// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Starts a command as a launcher does that shows no console, and waits for
// it to end:
//   launch no-window|hidden COMMAND-LINE
// no-window: with CREATE_NO_WINDOW, as a scheduled task or a program that
// runs others in the background starts one: a console of its own, with no
// window. hidden: in a new console whose window the start-up information
// asks to be hidden (STARTF_USESHOWWINDOW with SW_HIDE), as
// Start-Process -WindowStyle Hidden does. Either way no key can reach the
// command. Exits with the command's exit status, or 2 when it could not be
// started.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const bool no_window = argc == 3 && std::strcmp(argv[1], "no-window") == 0;
    if (argc != 3 || (!no_window && std::strcmp(argv[1], "hidden") != 0)) {
        (void)std::fprintf(stderr,
                           "usage: launch no-window|hidden COMMAND-LINE\n");
        return 2;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    DWORD flags = CREATE_NO_WINDOW;
    if (!no_window) {
        flags = CREATE_NEW_CONSOLE;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, argv[2], nullptr, nullptr, FALSE, flags,
                       nullptr, nullptr, &startup, &process) == 0) {
        (void)std::fprintf(stderr, "launch: %s: error %lu\n", argv[2],
                           GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
