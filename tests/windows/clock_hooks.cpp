// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The test clock as the Windows platform's files see it, through the calls
// that clock_hooks.h replaces. This file calls the system's own, so it
// takes the header's declarations without its replacements.
#include "clock_hooks.h"
#undef GetProcAddress
#undef GetSystemTimeAsFileTime
#undef Sleep
#undef WaitForSingleObject
#undef QueryPerformanceCounter
#undef QueryPerformanceFrequency

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "test_clock.h"

constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;
constexpr std::int64_t NANOSECONDS_PER_TICK = 100;
constexpr std::int64_t TICKS_PER_SECOND = 10000000;
constexpr std::int64_t SECONDS_1601_TO_1970 = 11644473600;
constexpr int MOST_CALLS_AT_ONCE = 1000;

// Whether this clock call is one that JOKEMSG_CLOCK_UNWRITTEN leaves
// unwritten.
static bool unwritten()
{
    static long calls = 0;
    const char *after = std::getenv("JOKEMSG_CLOCK_UNWRITTEN");
    return after != nullptr && ++calls > std::strtol(after, nullptr, 10);
}

// A sleep or wait that returns at once, having slept nothing: a program
// that asks for one again and again waits busily.
static void returning_at_once()
{
    static int calls = 0;
    if (++calls == MOST_CALLS_AT_ONCE)
        test_clock_refuse("a sleep asked for again and again: a busy wait");
}

// Whether JOKEMSG_AT_ONCE names the call, which then returns at once.
static bool at_once(const char *call)
{
    const char *named = std::getenv("JOKEMSG_AT_ONCE");
    if (named == nullptr || std::strstr(named, call) == nullptr)
        return false;
    returning_at_once();
    return true;
}

static void test_clock_file_time(FILETIME *now)
{
    if (unwritten())
        return;
    const std::int64_t value = test_clock_read(test_clock_id::realtime);
    std::int64_t seconds = value / NANOSECONDS_PER_SECOND;
    std::int64_t part = value % NANOSECONDS_PER_SECOND;
    if (part < 0) {
        seconds -= 1;
        part += NANOSECONDS_PER_SECOND;
    }
    const auto ticks = static_cast<std::uint64_t>(
        (seconds + SECONDS_1601_TO_1970) * TICKS_PER_SECOND +
        part / NANOSECONDS_PER_TICK);
    now->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    now->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
}

static bool precise_clock_hidden()
{
    return std::getenv("JOKEMSG_NO_PRECISE_CLOCK") != nullptr;
}

static void WINAPI precise_file_time(FILETIME *now)
{
    test_clock_file_time(now);
}

// Where the precise clock is found, a program that read the coarse one
// would take its seed from a clock that advances in steps of 16 ms.
void WINAPI hooked_coarse_file_time(FILETIME *now)
{
    if (!precise_clock_hidden())
        test_clock_refuse("the coarse clock was read, the precise one being "
                          "there");
    test_clock_file_time(now);
}

FARPROC WINAPI hooked_get_proc_address(HMODULE module, LPCSTR name)
{
    if (std::strcmp(name, "GetSystemTimePreciseAsFileTime") != 0)
        return GetProcAddress(module, name);
    if (precise_clock_hidden() || module != GetModuleHandleW(L"kernel32.dll"))
        return nullptr;
    return reinterpret_cast<FARPROC>(
        reinterpret_cast<void (*)()>(precise_file_time));
}

// Sleep counts time passing, whatever the clock is set to.
void WINAPI hooked_sleep(DWORD milliseconds)
{
    if (!at_once("sleep"))
        test_clock_sleep_for(static_cast<std::int64_t>(milliseconds) * 1000000);
}

// The pause waits only on the program's own process, which ends with it.
DWORD WINAPI hooked_wait(HANDLE handle, DWORD milliseconds)
{
    if (handle != GetCurrentProcess())
        test_clock_refuse("a wait on a handle other than the process's");
    if (std::getenv("JOKEMSG_WAIT_FAILS") != nullptr) {
        returning_at_once();
        SetLastError(ERROR_ACCESS_DENIED);
        return WAIT_FAILED;
    }
    if (!at_once("wait"))
        test_clock_sleep_for(static_cast<std::int64_t>(milliseconds) * 1000000);
    return WAIT_TIMEOUT;
}

BOOL WINAPI hooked_performance_counter(LARGE_INTEGER *count)
{
    count->QuadPart = std::getenv("JOKEMSG_COUNTER_STILL") != nullptr
                          ? 0
                          : test_clock_read(test_clock_id::monotonic);
    return TRUE;
}

BOOL WINAPI hooked_performance_frequency(LARGE_INTEGER *frequency)
{
    frequency->QuadPart = NANOSECONDS_PER_SECOND;
    return TRUE;
}

std::int64_t real_nanoseconds()
{
    LARGE_INTEGER count{}, frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return count.QuadPart / frequency.QuadPart * NANOSECONDS_PER_SECOND +
           count.QuadPart % frequency.QuadPart * NANOSECONDS_PER_SECOND /
               frequency.QuadPart;
}

void real_sleep(std::int64_t nanoseconds)
{
    Sleep(static_cast<DWORD>(nanoseconds / 1000000 + 1));
}
