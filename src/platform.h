// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_PLATFORM_H
#define JOKEMSG_PLATFORM_H

// What the program takes from the machine it runs on: every function a
// platform supplies, and the two that the hosted platforms share. Each
// platform implements the core's six in files of its own, which its build
// picks; the tests link a fake platform.

#include <cstdint>

struct clock_reading {
    std::int64_t seconds;       // since 1970-01-01 00:00:00 UTC
    std::uint16_t milliseconds; // within that second, 0 to 999
};

// One reading of the wall clock: both fields come from the same instant.
// Never blocks. Seconds are 64 bits wide so that readings past 2038 stay
// right, and may be negative: a clock set before 1970. When the system
// refuses the reading, answers success without having written a time
// (where the platform can tell: POSIX and Windows hand the call a reading
// out of range, which it must overwrite), or gives an answer its call
// never gives, reports the reason on standard error, as write_message
// does, and returns false; the caller then stops, since no seed and no
// pause can be had without a clock.
bool read_clock(clock_reading &now);

// Whether a key (or other input) is waiting. Never reads, consumes or
// reconfigures input: whatever is waiting stays for the next reader. This
// is also where a platform may notice the break key; nothing here changes
// what the break key does. A query the system refuses answers no key, and
// returns at once as any other answer does: the pause ignores it.
bool key_waiting();

// Writes "\n", the text and "\n" as one formatted write with the
// platform's line breaks, and flushes it so it is out before any pause.
// A write that takes part of the text goes on with the rest; one that
// takes none while answering success is a failure, never asked again and
// again, and so is one that reports more than it was given, before
// anything is written past the text. An interrupted write is written
// again, once. An output that another program left non-blocking and that is
// full is waited for, as a blocking one would be, without a busy wait.
// On failure reports the reason on standard error (written the same way)
// and returns false; a reason is never "Success": an answer that its call
// never gives, which sets no error number, says so.
bool write_message(const char *text);

// Writes the text as it stands, each "\n" as the platform's line break,
// and flushes it. Short writes, writes of nothing and a full output are
// taken as write_message takes them; on failure reports the reason on
// standard error, as write_message does, and returns false.
bool write_text(const char *text);

// Whether the options DOS and Windows users type with a slash count: "/?"
// for help, as of every command there, and "/C" or "/c" for a clean run.
// The same answer at every call.
bool slash_options();

// Gives the processor away until the whole-second clock may have reached
// target_seconds. May return early (the caller reads the clock again, just
// before each call), and must not consume input or change what the break
// key does. A sleep the system refuses must never become a busy wait: an
// interrupted one sleeps again, any other failure falls back to a sleep
// through another call, and when that fails too, the reason goes to
// standard error and it returns false, for the caller to stop; an answer
// that the call never gives is a failure with a reason of its own. So must
// a sleep that answers success without sleeping, where the platform can
// tell: on POSIX an early wake-up is a return before the target having
// slept less than was asked by both the monotonic clock and the realtime
// one (a sleep after which either clock moved on by what was asked, as a
// relative sleep of a second at most does, is none: a monotonic clock
// that stands still or runs back is no sleep that failed); after three
// early wake-ups in one pause the rest of the pause sleeps through poll(),
// and a poll() that wakes early too stops the program. On Windows it is a
// Sleep that slept less than half of what it asked by both the
// performance counter and the wall clock; after three in one pause the
// rest of it waits on the program's own process, and a wait that wakes
// early too stops the program. Whatever the system answers, a pause costs
// at most a few milliseconds of processor time.
bool sleep_until(std::int64_t target_seconds);

// The hosted platforms (POSIX, Windows), whose program has a C library and
// an entry point of its own, supply two more, which the shared run
// (entry_hosted.cpp) and their own files call; DOS and the page define
// neither, as nothing of theirs calls them.

// Writes "jokemsg: WHAT: REASON" as one line on standard error, which is
// all a failure ever says, for a failure the system reports with no error
// number (a call that answers success having done nothing) or with an
// answer its call never gives. Written as write_message writes, but never
// failing: nothing is left to tell if standard error fails too.
void report_problem(const char *what, const char *reason);

// Called once the run has said all it has to say, before the program ends:
// where the program's console is its own (a double click opened it), is
// both its input and its output and has a window a person can see, asks
// for a key and waits for it, so that the window stays open to be read;
// anywhere else returns at once, having written nothing. Whatever the
// console answers, the wait is never a busy one, and ends where no key can
// come. Never changes what the break key does.
void hold_own_console();

// And entry_hosted.cpp gives the hosted platforms two, made of the above.

// The whole run of the program, given the arguments as bytes: the core's,
// then hold_own_console; returns the exit status. Each hosted platform's
// entry point (main, wmain) calls it.
int hosted_main(int argc, const char *const *argv);

// report_problem's line with the C library's text for the error number.
void report_failure(const char *what, int error);

#endif
