// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause's sleep toward the target second: Sleep, or a wait on the
// program's own process once Sleep keeps waking early.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "file_time_windows.h"
#include "platform.h"
#include "time_windows.h"

// Sleep counts elapsed time, not the wall clock. Waking at least this often
// notices a clock that is set during the pause.
constexpr std::int64_t LONGEST_SLEEP_MS = 1000;

// How many early wake-ups, each a return before the target second having
// slept less than half of what was asked by the performance counter and
// by the wall clock, a pause takes from Sleep before it waits on the
// program's own process instead, which ends only with the program. Sleep
// rounds to the timer's tick, so a sleep somewhat short of what was asked
// is no early one; a sleep that returns at once is.
constexpr int MOST_EARLY_WAKE_UPS = 3;

// The performance counter, which counts time passing whatever the wall
// clock is set to, in ticks of 100 ns; false where it cannot be read (it
// can, from XP on), and then no wake-up is taken for an early one.
static bool counter_ticks(std::int64_t &ticks)
{
    constexpr std::int64_t TICKS_PER_SECOND = 10000000;
    LARGE_INTEGER count{}, frequency{};
    if (QueryPerformanceCounter(&count) == 0 ||
        QueryPerformanceFrequency(&frequency) == 0 || frequency.QuadPart <= 0)
        return false;
    ticks = count.QuadPart / frequency.QuadPart * TICKS_PER_SECOND +
            count.QuadPart % frequency.QuadPart * TICKS_PER_SECOND /
                frequency.QuadPart;
    return true;
}

// A wait on the program's own process, which is signalled only once it
// has ended, lasts as long as was asked; on failure reports it and
// returns false.
static bool wait_on_own_process(DWORD milliseconds)
{
    if (WaitForSingleObject(GetCurrentProcess(), milliseconds) == WAIT_TIMEOUT)
        return true;
    report_problem("cannot sleep", "the system refused to wait");
    return false;
}

// Sleeps that long, through Sleep or, once that has woken early too often,
// the wait; slept_short tells whether the performance counter saw less
// than half of it pass.
static bool counted_sleep(std::int64_t milliseconds, bool through_sleep,
                          bool &slept_short)
{
    std::int64_t before = 0;
    const bool counted = counter_ticks(before);
    // Sleep answers nothing, and so cannot be refused.
    if (through_sleep)
        Sleep(static_cast<DWORD>(milliseconds));
    else if (!wait_on_own_process(static_cast<DWORD>(milliseconds)))
        return false;
    std::int64_t after = 0;
    slept_short = counted && counter_ticks(after) &&
                  (after - before) * 2 < milliseconds * TICKS_PER_MILLISECOND;
    return true;
}

bool sleep_until(std::int64_t target_seconds)
{
    // Counted per pause; each pause has a target of its own, later than
    // the last one's. A sleep that came back short is only an early
    // wake-up once the pause goes on, and only where the wall clock shows
    // it short too: the counter alone may be one processor's, run apart
    // from another's on some machines, and the wall clock alone may have
    // been set back meanwhile.
    static std::int64_t pause_target = 0;
    static int early_wake_ups = 0;
    static bool counted_short = false;
    static std::int64_t slept_from = 0;
    static std::int64_t asked = 0;
    if (target_seconds != pause_target) {
        pause_target = target_seconds;
        early_wake_ups = 0;
        counted_short = false;
    }
    std::int64_t now = 0;
    if (!ticks_now(now))
        return false;
    const std::int64_t remaining = file_time_from_seconds(target_seconds) - now;
    if (remaining <= 0)
        return true;
    if (counted_short && (now - slept_from) * 2 < asked &&
        ++early_wake_ups > MOST_EARLY_WAKE_UPS) {
        report_problem("cannot sleep", "the system's sleeps return at once");
        return false;
    }
    // Rounding up lands past the second boundary, not just short of it.
    std::int64_t ms =
        (remaining + TICKS_PER_MILLISECOND - 1) / TICKS_PER_MILLISECOND;
    if (ms > LONGEST_SLEEP_MS)
        ms = LONGEST_SLEEP_MS;
    slept_from = now;
    asked = ms * TICKS_PER_MILLISECOND;
    return counted_sleep(ms, early_wake_ups < MOST_EARLY_WAKE_UPS,
                         counted_short);
}
