// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The hold at the end of a run, for a console that closes with the
// program.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <tlhelp32.h>

#include "platform.h"

// A key that is only held down for another (Shift, Ctrl, Alt and the
// locks) does not close the window, so that Ctrl-C reaches the console,
// which ends the program with it while its input is processed, as it is
// unless a program says otherwise.
static bool closing_key(const KEY_EVENT_RECORD &key)
{
    switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return false;
    default:
        return key.bKeyDown != 0;
    }
}

static bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

// Whether another program started this one. Wine starts a program typed
// on a Unix terminal with no parent, and gives it a console of its own on
// that terminal, which stays when the program ends.
static bool started_by_a_program()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    const DWORD self = GetCurrentProcessId();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = Process32FirstW(snapshot, &entry) != 0;
    while (found && entry.th32ProcessID != self)
        found = Process32NextW(snapshot, &entry) != 0;
    (void)CloseHandle(snapshot);
    return found && entry.th32ParentProcessID != 0;
}

// Whether a person can see the console's window. A program started with
// CREATE_NO_WINDOW (by a launcher, a scheduled task) has a console with no
// window at all, and one whose starter hid the window is told so at its
// start. Whether the window is visible cannot tell: where Windows Terminal
// hosts the console, its window is a pseudo-console's, never visible, and
// a double click there must still keep the messages on the screen.
static bool window_seen()
{
    if (GetConsoleWindow() == nullptr)
        return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) == 0 ||
           startup.wShowWindow != SW_HIDE;
}

// The console answers a read with no event when another process waiting
// on it has gone, so one such answer is waited past; several in a row come
// from a console with nothing left to wait on, which would be asked again
// and again at once.
constexpr int MOST_EMPTY_READS = 3;

static void wait_for_closing_key(HANDLE input)
{
    INPUT_RECORD event{};
    DWORD count = 0;
    int empty_reads = 0;
    while (empty_reads < MOST_EMPTY_READS) {
        // A read the console refuses ends the wait: there is nothing to
        // wait on.
        if (ReadConsoleInputW(input, &event, 1, &count) == 0)
            return;
        if (count == 0) {
            ++empty_reads;
            continue;
        }
        empty_reads = 0;
        if (event.EventType == KEY_EVENT && closing_key(event.Event.KeyEvent))
            return;
    }
}

void hold_own_console()
{
    // A console with no other process on it was opened for this one, by a
    // double click, and closes with it, taking the messages along; in any
    // other console they stay where they were written. A console nobody
    // can see is held for nobody, and a key would never come.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1)
        return;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!is_console(input) || !is_console(output) || !window_seen() ||
        !started_by_a_program())
        return;
    // Keys pressed while the messages came were not meant as this answer.
    (void)FlushConsoleInputBuffer(input);
    static const wchar_t prompt[] =
        L"\r\nPress a key to close this window.\r\n";
    DWORD written = 0;
    (void)WriteConsoleW(output, prompt, sizeof prompt / sizeof prompt[0] - 1,
                        &written, nullptr);
    wait_for_closing_key(input);
}
