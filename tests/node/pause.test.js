// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause, judged by the test clock's log (fake_clock.cjs) on a virtual
// clock, where time passes only while the program sleeps and exactly as
// long as it asks: where the pause was aimed, when it ended, how it slept
// and how many calls it made. The cases every platform shares, a clock
// set during a pause among them, run on the installed command in
// tests/end_to_end_test.sh; these are about Node's way of sleeping, in
// slices of at most a second.
'use strict';
const assert = require('assert/strict');
const test = require('node:test');
const {
    setting,
    run_logged,
    core_prints,
    pause_in_log,
    NANOSECONDS_PER_SECOND,
} = require('./run.js');

const command = setting('JOKEMSG_COMMAND');
// name, start, JOKEMSG_CLOCK, when the pause ends (s since the start)
const cases = [
    // Seed 6622 pauses 2 s: from 12:34:06.622 to 08, a second and then
    // the 0.378 s that is left.
    ['a still clock', '@2026-12-21 12:34:06.622', 'virtual', 1.378],
    // Seed 0 pauses 11 s, to 12:34:11. A second into the pause the clock
    // jumps to 10: the next slice notices, and the pause ends a second
    // later, at 11.
    ['the clock set forward', '@2026-12-21 12:34:00.000', 'virtual set 1 9', 2],
    // Half a second in, the clock goes back two seconds: the pause ends
    // when it reaches 08 all the same, 3.378 s after the start, not
    // 1.378 s after it as a sleep for the time that was left would.
    ['the clock set back', '@2026-12-21 12:34:06.622', 'virtual set 0.5 -2', 3.378],
];

for (const [name, time, clock, ends] of cases) {
    test(`the pause ends at the first reading at or past its target: ${name}`, () => {
        const seed = `${time.slice(18, 20)}${time.slice(21, 24)}`.replace(/^0+(?=.)/, '');
        const result = run_logged(command, ['2'], {time, clock});
        assert.equal(result.stderr.toString(), '');
        assert.equal(result.status, 0);
        assert.equal(result.stdout.toString('latin1'), core_prints(`--seed=${seed}`, '2'));
        const seconds = Number(core_prints('--pauses', `--seed=${seed}`, '2'));
        const pause = pause_in_log(result.clock_log, seconds);
        assert.equal(
            pause.past_target,
            1,
            `readings at or past ${pause.target} ns: ${pause.past_target}, expected the last alone`,
        );
        assert.ok(
            pause.end.value >= pause.target,
            `the last reading, ${pause.end.value} ns, is before the target, ${pause.target} ns`,
        );
        assert.equal(
            Number(pause.end.passed - pause.start) / 1e9,
            ends,
            "seconds from the pause's first reading to its last",
        );
        const long = pause.sleeps.filter(
            sleep => sleep.how !== 'for' || sleep.amount > NANOSECONDS_PER_SECOND,
        );
        assert.deepEqual(long, [], 'sleeps that are not of a second or less');
    });
}

// Seed 0's pause of 11 s. A pause that sleeps makes two readings of the
// realtime clock, two of the monotonic one and one sleep a slice; one
// that polls the clock makes thousands of calls, and on a virtual clock
// it would never end (the clock stops it after a thousand readings
// without a sleep). 12 sleeps of at most a second, and 6 calls each,
// leave room for a reading more.
test("a pause sleeps: calls counted in the clock's log", () => {
    const result = run_logged(command, ['2'], {time: '@2026-12-21 12:34:00.000', clock: 'virtual'});
    assert.equal(result.stderr.toString(), '');
    assert.equal(result.status, 0);
    const pause = pause_in_log(result.clock_log, 11);
    assert.equal(pause.end.passed - pause.start, 11n * NANOSECONDS_PER_SECOND);
    assert.ok(
        pause.sleeps.length <= 12,
        `${pause.sleeps.length} sleeps in a pause of 11 s, expected 12 at most`,
    );
    assert.ok(pause.calls <= 72, `${pause.calls} calls in a pause of 11 s, expected 72 at most`);
});
