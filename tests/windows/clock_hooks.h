// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CLOCK_HOOKS_H
#define JOKEMSG_CLOCK_HOOKS_H

// Included ahead of the Windows platform's files, it sends their clock and
// sleep to the test clock (tests/test_clock.h). The clock looks the
// precise clock up at run time, so the lookup is what is hooked: it finds
// the test clock, or nothing when JOKEMSG_NO_PRECISE_CLOCK is set, as on
// Windows before 8, and then the clock's fallback, the coarse clock, is
// the test clock. The performance counter is the test clock's monotonic one,
// and the wait that stands in for a Sleep that returns at once sleeps on
// the test clock too. So that the system's own failures can be played:
//   JOKEMSG_CLOCK_UNWRITTEN=N  every clock call after the first N answers
//       having written no time
//   JOKEMSG_AT_ONCE=sleep[,wait]  Sleep, and the wait too, return at
//       once having slept nothing; the 1000th such call ends the program
//       with status 3, as a busy wait
//   JOKEMSG_WAIT_FAILS=1  the wait fails at once (WAIT_FAILED, the last
//       error ERROR_ACCESS_DENIED), and counts toward that 1000th call
//   JOKEMSG_COUNTER_STILL=1  the performance counter never moves, as one
//       read on processors whose counters run apart may seem not to
// windows.h is included here first, as the platform files ask for it, so
// that the names are replaced in the platform files' calls alone.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

FARPROC WINAPI hooked_get_proc_address(HMODULE module, LPCSTR name);
void WINAPI hooked_coarse_file_time(FILETIME *now);
void WINAPI hooked_sleep(DWORD milliseconds);
DWORD WINAPI hooked_wait(HANDLE handle, DWORD milliseconds);
BOOL WINAPI hooked_performance_counter(LARGE_INTEGER *count);
BOOL WINAPI hooked_performance_frequency(LARGE_INTEGER *frequency);

#define GetProcAddress hooked_get_proc_address
#define GetSystemTimeAsFileTime hooked_coarse_file_time
#define Sleep hooked_sleep
#define WaitForSingleObject hooked_wait
#define QueryPerformanceCounter hooked_performance_counter
#define QueryPerformanceFrequency hooked_performance_frequency

#endif
