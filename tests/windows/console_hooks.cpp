// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The scripted console of console_hooks.h. This file calls the system's
// own, so it takes the header's declarations without its replacements.
#include "console_hooks.h"
#undef GetConsoleProcessList
#undef GetConsoleMode
#undef FlushConsoleInputBuffer
#undef PeekConsoleInputW
#undef ReadConsoleInputW
#undef WriteConsoleW
#undef Process32FirstW
#undef Process32NextW
#undef GetConsoleWindow
#undef IsWindowVisible
#undef GetStartupInfoW

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Answers the program's console, process-list and start-up calls from the script in
// JOKEMSG_CONSOLE, or passes them to the system where that is unset. Each hooked call starts with
// set_up, which fills one shared state from the environment on its first run and does nothing
// afterwards. Input moves through that state in order: typed events can be peeked at, flushed or
// read, arriving ones come only by reading once no typed one is left, and then a closing answer
// may repeat. Both modes write to the log when JOKEMSG_CONSOLE_LOG names one. A script that can't
// be followed, or a program that would wait on, ends the process with status 3.
constexpr int MOST_EVENTS = 32;
// The read that brings the count to this number is refused, so at most 999 scripted reads are
// answered in one run.
constexpr int MOST_READS = 1000;

// Holds the script and how far the program has got through it. The text arrays have one place more
// than MOST_EVENTS for the terminating zero, which the code relies on to find their ends.
struct console_script {
    // Set once the environment has been read, whether or not it held a script.
    bool read;
    // False sends the hooked calls on to the system; the fields taken from the script then mean
    // nothing.
    bool scripted;
    DWORD processes;
    bool input;
    bool output;
    bool parent;
    bool window;
    bool visible;
    WORD shown; // SW_SHOWDEFAULT where none was asked for
    // The arriving letter that every read answers once the rest are gone,
    // or none: the program would wait on.
    char then;
    char typed[MOST_EVENTS + 1];
    char arriving[MOST_EVENTS + 1];
    // Counts down as events are read, so the next one is at strlen(typed) - typed_left: with typed
    // "kuc" and 1 left, that is index 2, the 'c'. A flush sets it to 0.
    int typed_left; // from the end of typed
    // Index of the next letter in arriving. It stops at the terminating zero, and a flush leaves
    // it alone.
    int arrived;
    int reads;
    std::FILE *log;
};

// Being static it starts all zero, which set_up counts on: not yet read, no log, no events, and no
// closing answer unless the script names one.
console_script script;

// Ends the whole program rather than returning a failure, which the program under test could take
// for one of the system's and handle.
[[noreturn]] void refuse(const char *why)
{
    (void)std::fprintf(stderr, "console: %s\n", why);
    if (script.log != nullptr)
        (void)std::fflush(script.log);
    std::exit(3);
}

// The value of "NAME=" in the script, up to the next space, into value.
bool field(const char *text, const char *name, char *value, std::size_t size)
{
    const std::size_t length = std::strlen(name);
    // A match counts only as a whole name: at the start of the text or after a space, and with "="
    // right behind it. Any other match is stepped over by one character and the search goes on.
    // Looking at at[length] stays in bounds, as it is at worst the terminating zero.
    for (const char *at = text; (at = std::strstr(at, name)) != nullptr; ++at) {
        if ((at != text && at[-1] != ' ') || at[length] != '=')
            continue;
        const char *start = at + length + 1;
        const std::size_t taken = std::strcspn(start, " ");
        // The terminating zero needs a place too, so a 33-byte buffer takes a value of up to 32
        // characters; a longer one is refused, not cut short.
        if (taken >= size)
            refuse("JOKEMSG_CONSOLE: a value is too long");
        std::memcpy(value, start, taken);
        value[taken] = '\0';
        return true;
    }
    return false;
}

void set_up()
{
    if (script.read)
        return;
    script.read = true;
    const char *log = std::getenv("JOKEMSG_CONSOLE_LOG");
    // The log is opened before the script is looked for, so that a run on the system's own console
    // is logged as well.
    if (log != nullptr && (script.log = std::fopen(log, "wb")) == nullptr)
        refuse("JOKEMSG_CONSOLE_LOG cannot be written");
    const char *text = std::getenv("JOKEMSG_CONSOLE");
    if (text == nullptr)
        return;
    script.scripted = true;
    char value[MOST_EVENTS + 1];
    if (!field(text, "processes", value, sizeof value))
        refuse("JOKEMSG_CONSOLE has no processes=N");
    script.processes = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
    // Input, output and parent are there unless the script says "no": leaving the field out, or
    // any other value, means yes.
    script.input = !field(text, "input", value, sizeof value) ||
                   std::strcmp(value, "no") != 0;
    script.output = !field(text, "output", value, sizeof value) ||
                    std::strcmp(value, "no") != 0;
    script.parent = !field(text, "parent", value, sizeof value) ||
                    std::strcmp(value, "no") != 0;
    const bool window = field(text, "window", value, sizeof value);
    // One field sets two answers: "no" means there is no window, "invisible" means there is one
    // that does not show, and anything else, or no field, means a visible one.
    script.window = !window || std::strcmp(value, "no") != 0;
    script.visible = !window || std::strcmp(value, "invisible") != 0;
    script.shown = SW_SHOWDEFAULT;
    // "hidden" gives SW_HIDE and any other value SW_SHOWMINNOACTIVE; without the field
    // SW_SHOWDEFAULT stays, which hooked_startup_info takes as nothing asked for.
    if (field(text, "shown", value, sizeof value))
        script.shown =
            std::strcmp(value, "hidden") == 0 ? SW_HIDE : SW_SHOWMINNOACTIVE;
    // Turned into the letters the read hook knows: 'e' succeeds with no events, 'x' fails. Any
    // value but "none" gives the failure.
    if (field(text, "then", value, sizeof value))
        script.then = std::strcmp(value, "none") == 0 ? 'e' : 'x';
    (void)field(text, "typed", script.typed, sizeof script.typed);
    (void)field(text, "arriving", script.arriving, sizeof script.arriving);
    script.typed_left = static_cast<int>(std::strlen(script.typed));
}

void log_line(const char *what, const char *value)
{
    if (script.log == nullptr)
        return;
    (void)std::fprintf(script.log, "%s %s\n", what, value);
    (void)std::fflush(script.log);
}

void log_number(const char *what, unsigned long value)
{
    char text[24];
    (void)std::snprintf(text, sizeof text, "%lu", value);
    log_line(what, text);
}

// A key that only modifies others, pressed alone.
void modifier_down(KEY_EVENT_RECORD &key, WORD code, DWORD state)
{
    key.bKeyDown = TRUE;
    key.wVirtualKeyCode = code;
    key.dwControlKeyState = state;
}

// Builds the record for one script letter. It starts zeroed, so mouse and focus events carry
// nothing but their type. The letters 'e' and 'x' are answers to a read, not events, and are
// refused here, as they would be when a peek meets them in typed.
INPUT_RECORD event_for(char letter)
{
    INPUT_RECORD event{};
    event.EventType = KEY_EVENT;
    KEY_EVENT_RECORD &key = event.Event.KeyEvent;
    key.wRepeatCount = 1;
    switch (letter) {
    case 'k':
    case 'u':
        key.bKeyDown = letter == 'k' ? TRUE : FALSE;
        key.wVirtualKeyCode = 'X';
        key.uChar.UnicodeChar = L'x';
        break;
    case 'c':
        modifier_down(key, VK_CONTROL, LEFT_CTRL_PRESSED);
        break;
    case 's':
        modifier_down(key, VK_SHIFT, SHIFT_PRESSED);
        break;
    case 'a':
        modifier_down(key, VK_MENU, LEFT_ALT_PRESSED);
        break;
    case 'm':
        event.EventType = MOUSE_EVENT;
        break;
    case 'f':
        event.EventType = FOCUS_EVENT;
        break;
    default:
        refuse("JOKEMSG_CONSOLE: an event is none of k, u, c, s, a, m, f");
    }
    return event;
}

const char *event_name(char letter)
{
    switch (letter) {
    case 'k':
        return "key-down";
    case 'u':
        return "key-up";
    case 'c':
        return "ctrl-down";
    case 's':
        return "shift-down";
    case 'a':
        return "alt-down";
    case 'm':
        return "mouse";
    default:
        return "focus";
    }
}

// The name of an event the system's console gave, as event_name's.
const char *real_event_name(const INPUT_RECORD &event)
{
    // The type is settled before KeyEvent is looked at, because the record's event is a union and
    // that member holds only for a key event.
    if (event.EventType == MOUSE_EVENT)
        return "mouse";
    if (event.EventType == FOCUS_EVENT)
        return "focus";
    if (event.EventType != KEY_EVENT)
        return "other";
    const KEY_EVENT_RECORD &key = event.Event.KeyEvent;
    if (key.wVirtualKeyCode == VK_CONTROL)
        return key.bKeyDown != 0 ? "ctrl-down" : "ctrl-up";
    if (key.wVirtualKeyCode == VK_SHIFT)
        return key.bKeyDown != 0 ? "shift-down" : "shift-up";
    if (key.wVirtualKeyCode == VK_MENU)
        return key.bKeyDown != 0 ? "alt-down" : "alt-up";
    return key.bKeyDown != 0 ? "key-down" : "key-up";
}

bool is_standard(HANDLE handle, DWORD which)
{
    return handle == GetStdHandle(which);
}

} // namespace

// With a script, fills in no more than count made-up ids but returns the full number: processes=3
// with room for 2 stores 100 and 101 and returns 3.
DWORD WINAPI hooked_console_process_list(LPDWORD list, DWORD count)
{
    set_up();
    if (!script.scripted) {
        const DWORD processes = GetConsoleProcessList(list, count);
        log_number("processes", processes);
        return processes;
    }
    log_number("processes", script.processes);
    for (DWORD i = 0; i < count && i < script.processes; ++i)
        list[i] = 100 + i;
    return script.processes;
}

// Succeeds only for the standard handle whose side the script leaves as a console. With input=no
// the standard input handle fails, as one redirected to a file would.
BOOL WINAPI hooked_console_mode(HANDLE handle, LPDWORD mode)
{
    set_up();
    if (!script.scripted)
        return GetConsoleMode(handle, mode);
    const bool console =
        (script.input && is_standard(handle, STD_INPUT_HANDLE)) ||
        (script.output && is_standard(handle, STD_OUTPUT_HANDLE));
    *mode = console ? ENABLE_PROCESSED_INPUT : 0;
    return console ? TRUE : FALSE;
}

BOOL WINAPI hooked_flush_console_input(HANDLE input)
{
    set_up();
    if (!script.scripted) {
        log_line("flush", "-");
        return FlushConsoleInputBuffer(input);
    }
    // Logs how many typed events are thrown away: with typed "kuc" and one already read, 2. The
    // arriving events count as coming later, so they survive.
    log_number("flush", static_cast<unsigned long>(script.typed_left));
    script.typed_left = 0;
    return TRUE;
}

// Copies typed events without using them up, so a read afterwards gives the same first one.
// Arriving events are not shown, and with no typed ones left it succeeds with a count of 0.
BOOL WINAPI hooked_peek_console_input(HANDLE input, PINPUT_RECORD events,
                                      DWORD length, LPDWORD count)
{
    set_up();
    if (!script.scripted)
        return PeekConsoleInputW(input, events, length, count);
    const int first =
        static_cast<int>(std::strlen(script.typed)) - script.typed_left;
    DWORD given = 0;
    for (; given < length && static_cast<int>(given) < script.typed_left;
         ++given)
        events[given] = event_for(script.typed[first + given]);
    *count = given;
    return TRUE;
}

// A scripted read gives at most one event, however much room there is, and never blocks: where the
// system would wait for input, it ends the program instead.
BOOL WINAPI hooked_read_console_input(HANDLE input, PINPUT_RECORD events,
                                      DWORD length, LPDWORD count)
{
    set_up();
    if (!script.scripted) {
        // Written before the call, which may block, so the log shows that the program got as far
        // as waiting.
        log_line("read", "waiting");
        const BOOL read = ReadConsoleInputW(input, events, length, count);
        log_line("read", read == 0     ? "refused"
                         : *count == 0 ? "none"
                                       : real_event_name(events[0]));
        return read;
    }
    if (length == 0)
        refuse("a read of no events");
    // Counted before an event is chosen, so a closing answer that repeats for ever still runs into
    // this limit.
    if (++script.reads == MOST_READS)
        refuse("a read asked for again and again: a busy wait");
    char letter = '\0';
    if (script.typed_left > 0) {
        letter = script.typed[std::strlen(script.typed) -
                              static_cast<std::size_t>(script.typed_left)];
        --script.typed_left;
    } else if (script.arriving[script.arrived] != '\0') {
        letter = script.arriving[script.arrived++];
    } else if (script.then != '\0') {
        // Not used up, unlike the letters before it: each later read gets the same answer.
        letter = script.then;
    } else {
        log_line("read", "nothing");
        refuse("a read with no event left: the program waits on");
    }
    // 'e' and 'x' are dealt with before event_name and event_for, which have no case for them.
    // They work from typed and arriving too, so a script can place an empty or failed read between
    // events.
    if (letter == 'e') {
        log_line("read", "none");
        *count = 0;
        return TRUE;
    }
    if (letter == 'x') {
        log_line("read", "refused");
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    log_line("read", event_name(letter));
    events[0] = event_for(letter);
    *count = 1;
    return TRUE;
}

BOOL WINAPI hooked_write_console(HANDLE output, const VOID *text, DWORD length,
                                 LPDWORD written, LPVOID reserved)
{
    set_up();
    if (!script.scripted) {
        log_number("write", length);
        return WriteConsoleW(output, text, length, written, reserved);
    }
    log_number("write", length);
    // The text as the console shows it, in the file that stands for it.
    const auto *wide = static_cast<const wchar_t *>(text);
    for (DWORD i = 0; i < length; ++i) {
        const char byte = wide[i] < 128 ? static_cast<char>(wide[i]) : '?';
        DWORD put = 0;
        (void)WriteFile(output, &byte, 1, &put, nullptr);
    }
    *written = length;
    return TRUE;
}

// The program's own entry, once found, is logged with whether it has a
// parent.
static BOOL logged_entry(BOOL found, LPPROCESSENTRY32W entry)
{
    // Other processes in the system's list are passed over, and a failed call is tested first, as
    // its entry may hold nothing.
    if (found != 0 && entry->th32ProcessID == GetCurrentProcessId())
        log_line("parent", entry->th32ParentProcessID != 0 ? "some" : "none");
    return found;
}

BOOL WINAPI hooked_first_process(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    set_up();
    if (!script.scripted)
        return logged_entry(Process32FirstW(snapshot, entry), entry);
    // The list holds the program alone.
    entry->th32ProcessID = GetCurrentProcessId();
    // Only zero or not matters to the log; 100 is also the first id that
    // hooked_console_process_list hands out.
    entry->th32ParentProcessID = script.parent ? 100 : 0;
    return logged_entry(TRUE, entry);
}

BOOL WINAPI hooked_next_process(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    set_up();
    if (!script.scripted)
        return logged_entry(Process32NextW(snapshot, entry), entry);
    // The error by which Process32NextW tells the end of a list from a real failure.
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

HWND WINAPI hooked_console_window()
{
    set_up();
    if (!script.scripted)
        return GetConsoleWindow();
    // A handle that is never used as one: the hold only asks whether
    // there is a window.
    static char window;
    return script.window ? reinterpret_cast<HWND>(&window) : nullptr;
}

BOOL WINAPI hooked_window_visible(HWND window)
{
    set_up();
    if (!script.scripted)
        return IsWindowVisible(window);
    return script.visible ? TRUE : FALSE;
}

VOID WINAPI hooked_startup_info(LPSTARTUPINFOW startup)
{
    set_up();
    GetStartupInfoW(startup);
    if (!script.scripted)
        return;
    // The system fills the structure first and only the show setting is replaced. The flag is
    // cleared so that whatever the test itself was started with does not reach the program;
    // wShowWindow counts only while the flag is set.
    startup->dwFlags &= ~static_cast<DWORD>(STARTF_USESHOWWINDOW);
    if (script.shown == SW_SHOWDEFAULT)
        return;
    startup->dwFlags |= STARTF_USESHOWWINDOW;
    startup->wShowWindow = script.shown;
}
