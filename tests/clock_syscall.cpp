// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Preloaded into the program, so that its clock reads are system calls,
// which strace can fail one by one: the C library would serve them from
// the vDSO, which neither strace nor a seccomp filter sees. Built with the
// program's flags, the function takes the name the program calls, also
// where 32-bit glibc gives the 64-bit time call a name of its own.

#include <ctime>

#include <sys/syscall.h>
#include <unistd.h>

extern "C" int clock_gettime(clockid_t clock, timespec *now) noexcept
{
    // syscall() sets errno and returns -1 on failure, as clock_gettime
    // does.
#ifdef SYS_clock_gettime64
    if (sizeof now->tv_sec == 8)
        return static_cast<int>(syscall(SYS_clock_gettime64, clock, now));
#endif
    return static_cast<int>(syscall(SYS_clock_gettime, clock, now));
}
