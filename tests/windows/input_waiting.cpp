// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Runs a command with input already waiting on its standard input, then
// reports whether the input is still there:
//   input_waiting pipe|console OUTPUT COMMAND-LINE
// The input is the text "typed": written into a pipe, or typed as key
// presses into the console. The command's standard output and error go
// to the file OUTPUT, and so does the report, a last line "left in pipe: "
// or "left in console: " followed by what is still unread. Exits with the
// command's exit status, or 2 when the test itself could not be set up.
//
// Wine answers PeekNamedPipe only on pipes of its own, not on the Unix
// pipe a shell gives it, and its console holds no typed-ahead keys until
// a program reads; so the waiting input is made here. The console mode
// needs a console: under wine, run it on a terminal (script(1) makes one).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

static const char TEXT[] = "typed";
static SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};

static int fail(const char *what)
{
    (void)std::fprintf(stderr, "input_waiting: %s: error %lu\n", what,
                       GetLastError());
    return 2;
}

static bool fill_pipe(HANDLE *reader, HANDLE *writer)
{
    DWORD written = 0;
    return CreatePipe(reader, writer, &inherit, 0) != 0 &&
           SetHandleInformation(*writer, HANDLE_FLAG_INHERIT, 0) != 0 &&
           WriteFile(*writer, TEXT, sizeof TEXT - 1, &written, nullptr) != 0 &&
           written == sizeof TEXT - 1;
}

static bool fill_console(HANDLE *console)
{
    *console = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
    if (*console == INVALID_HANDLE_VALUE)
        return false;
    INPUT_RECORD keys[2 * (sizeof TEXT - 1)] = {};
    for (std::size_t i = 0; i < 2 * (sizeof TEXT - 1); ++i) {
        KEY_EVENT_RECORD &key = keys[i].Event.KeyEvent;
        keys[i].EventType = KEY_EVENT;
        key.bKeyDown = i % 2 == 0 ? TRUE : FALSE;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = static_cast<WORD>(TEXT[i / 2] - 'a' + 'A');
        key.uChar.UnicodeChar = static_cast<WCHAR>(TEXT[i / 2]);
    }
    DWORD written = 0;
    return FlushConsoleInputBuffer(*console) != 0 &&
           WriteConsoleInputW(*console, keys, 2 * (sizeof TEXT - 1),
                              &written) != 0 &&
           written == 2 * (sizeof TEXT - 1);
}

static std::string left_in_pipe(HANDLE reader)
{
    std::string left;
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(reader, buffer, sizeof buffer, &got, nullptr) != 0 &&
           got > 0)
        left.append(buffer, got);
    return left;
}

static std::string left_in_console(HANDLE console)
{
    std::string left;
    INPUT_RECORD events[64];
    DWORD count = 0;
    if (PeekConsoleInputW(console, events, 64, &count) != 0)
        for (DWORD i = 0; i < count; ++i)
            if (events[i].EventType == KEY_EVENT &&
                events[i].Event.KeyEvent.bKeyDown != 0)
                left += static_cast<char>(
                    events[i].Event.KeyEvent.uChar.UnicodeChar);
    return left;
}

int main(int argc, char **argv)
{
    const bool pipe = argc == 4 && std::strcmp(argv[1], "pipe") == 0;
    if (argc != 4 || (!pipe && std::strcmp(argv[1], "console") != 0)) {
        (void)std::fprintf(
            stderr, "usage: input_waiting pipe|console OUTPUT COMMAND\n");
        return 2;
    }
    HANDLE input = nullptr, writer = nullptr;
    if (pipe ? !fill_pipe(&input, &writer) : !fill_console(&input))
        return fail(argv[1]);
    const HANDLE output =
        CreateFileA(argv[2], GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return fail(argv[2]);

    // The pipe's writer stays open while the command runs, as when
    // someone types.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, argv[3], nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process) == 0)
        return fail(argv[3]);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);

    std::string report;
    if (pipe) {
        CloseHandle(writer);
        report = "left in pipe: " + left_in_pipe(input);
    } else {
        report = "left in console: " + left_in_console(input);
    }
    report += "\r\n";
    DWORD written = 0;
    WriteFile(output, report.data(), static_cast<DWORD>(report.size()),
              &written, nullptr);
    return static_cast<int>(status);
}
