// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CONSOLE_HOOKS_H
#define JOKEMSG_CONSOLE_HOOKS_H

// Included ahead of the Windows platform's files, it sends their calls
// on the console to a scripted one when JOKEMSG_CONSOLE is set, and to the
// system's otherwise:
//
//   JOKEMSG_CONSOLE="processes=N [typed=EVENTS] [arriving=EVENTS]
//                    [then=none|refused] [input=no] [output=no] [parent=no]
//                    [window=no|invisible] [shown=hidden|minimized]"
//       N processes on the console; EVENTS, one letter each, in the input
//       buffer from the start (typed) or coming one by one to each read
//       once those are gone (arriving): k the key X down, u it up, c Ctrl
//       down alone, s Shift down alone, a Alt down alone, m the mouse, f
//       the focus, and among those arriving, e a read that answers success
//       with no event and x one that is refused; then: what every read
//       answers once those are gone too, as a console whose input has
//       ended; input=no or output=no: that standard handle is no console;
//       parent=no: the program was started by none, as wine starts one
//       from a Unix terminal; window=no: the console has no window, as
//       with CREATE_NO_WINDOW, and window=invisible one that is never
//       visible, as Windows Terminal's pseudo-console has; shown: how the
//       program's starter asked for its window to be shown
//       (STARTF_USESHOWWINDOW with SW_HIDE or SW_SHOWMINNOACTIVE). What is
//       written to the console goes to standard output, as it would be
//       seen there.
//   JOKEMSG_CONSOLE_LOG=FILE  one line per call, also on the system's
//       console (where a flush drops "-" events, and each read is logged
//       as "read waiting" too, before it waits):
//         processes N | parent some|none | flush N-DROPPED
//         | write N-CHARACTERS | read EVENT|none|refused
//       (parent once the program's own entry in the list of processes is
//       found)
//
// A read with no event left ends the program with status 3: on a real
// console it would wait on, and a test would hang. So does the 1000th
// read: a program that asks that often waits busily.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <tlhelp32.h>

DWORD WINAPI hooked_console_process_list(LPDWORD list, DWORD count);
BOOL WINAPI hooked_console_mode(HANDLE handle, LPDWORD mode);
BOOL WINAPI hooked_flush_console_input(HANDLE input);
BOOL WINAPI hooked_peek_console_input(HANDLE input, PINPUT_RECORD events,
                                      DWORD length, LPDWORD count);
BOOL WINAPI hooked_read_console_input(HANDLE input, PINPUT_RECORD events,
                                      DWORD length, LPDWORD count);
BOOL WINAPI hooked_first_process(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL WINAPI hooked_next_process(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL WINAPI hooked_write_console(HANDLE output, const VOID *text, DWORD length,
                                 LPDWORD written, LPVOID reserved);
HWND WINAPI hooked_console_window();
BOOL WINAPI hooked_window_visible(HWND window);
VOID WINAPI hooked_startup_info(LPSTARTUPINFOW startup);

#define GetConsoleProcessList hooked_console_process_list
#define GetConsoleMode hooked_console_mode
#define FlushConsoleInputBuffer hooked_flush_console_input
#define PeekConsoleInputW hooked_peek_console_input
#define ReadConsoleInputW hooked_read_console_input
#define WriteConsoleW hooked_write_console
#define Process32FirstW hooked_first_process
#define Process32NextW hooked_next_process
#define GetConsoleWindow hooked_console_window
#define IsWindowVisible hooked_window_visible
#define GetStartupInfoW hooked_startup_info

#endif
