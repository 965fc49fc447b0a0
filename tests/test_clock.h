// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_TEST_CLOCK_H
#define JOKEMSG_TEST_CLOCK_H

// The clock a test gives the real program in place of the system's, hooked
// in by tests/fake_clock.cpp (POSIX, preloaded) or tests/windows/
// clock_hooks.cpp (linked). Set from the environment:
//
//   FAKETIME="@YYYY-MM-DD hh:mm:ss[.fff]"     the first reading (UTC), then
//                                            running at real speed;
//   FAKETIME="@YYYY-MM-DD hh:mm:ss[.fff] iN"  stepping N whole seconds at
//                                            each reading instead;
//   JOKEMSG_CLOCK="[virtual] [lag S] [still-monotonic] [set AT BY]..."
//       with virtual, time
//       passes only while the program sleeps, at once and exactly as
//       asked, and with lag S also S seconds right after the first
//       reading, as when a loaded machine is slow to write the first
//       message; each set AT BY sets the realtime clock BY seconds forward
//       (negative: back) once AT seconds have passed, as an administrator
//       or NTP would, while the monotonic clock runs on (seconds with up
//       to nine decimals); with still-monotonic, the monotonic clock
//       stands still while time passes, as a hypervisor's may;
//   JOKEMSG_CLOCK_LOG=FILE                   one line per event, times in
//       nanoseconds, E being the time passed since the start:
//         read realtime|monotonic VALUE E
//         sleep E-BEFORE E-AFTER for D|until-realtime T|until-monotonic T
//         set E REALTIME-BEFORE REALTIME-AFTER
//
// Node's copy (tests/node/fake_clock.cjs) takes the same settings and
// writes the same log; both are held to the cases of test_clock_cases.txt.
//
// The first reading is the start exactly, however long an emulator takes
// to get there; the seed depends on it. The first use of anything else
// ends the program, so that no test passes on a clock that was not faked.

#include <cstdint>

enum class test_clock_id { realtime, monotonic };

// Nanoseconds: since 1970 for the realtime clock, since an arbitrary
// start for the monotonic one.
std::int64_t test_clock_read(test_clock_id clock);

// Sleeps that much time passing, whatever the realtime clock is set to.
void test_clock_sleep_for(std::int64_t nanoseconds);

// Sleeps until the clock reads the target or later. A setting of the
// realtime clock ends or lengthens the sleep, as Linux does for an
// absolute sleep on it.
void test_clock_sleep_until(test_clock_id clock, std::int64_t target);

[[noreturn]] void test_clock_refuse(const char *why);

// Reads the settings and opens the log, if not done yet; done by the
// first call above otherwise, but a hook may want it done at a moment of
// its choosing.
void test_clock_set_up();

// Supplied by the file that hooks the clock in, neither going through the
// hooked calls: a real clock (any start) and a real sleep.
std::int64_t real_nanoseconds();
void real_sleep(std::int64_t nanoseconds);

#endif
