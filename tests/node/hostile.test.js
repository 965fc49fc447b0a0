// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// A system that says yes and does nothing (hostile.cjs): a write that
// writes nothing, a wait that does not wait, a clock that gives no time.
// Each run ends with its line and status 1, or, where nothing is lost,
// as a run on a sound system would; none spins, which the calls in the
// clock's log and the writes show, on a virtual clock that passes only
// while the program sleeps.
'use strict';
const assert = require('assert/strict');
const test = require('node:test');
const {setting, run_logged, core_prints} = require('./run.js');

const command = setting('JOKEMSG_COMMAND');
const time = '@2026-12-21 12:34:12.345';

// Seed 12345's two messages, 6 s apart, and the list.
const messages = core_prints('--seed=12345', '2');
const first = core_prints('--seed=12345', '1');
const list = core_prints('--list');
const lines = list.split(/(?<=\n)/);
const no_sleep = ms =>
    `jokemsg: cannot sleep: Atomics.wait returned early 5 times in a row ` +
    `(the last after 0 ns of ${ms} ms)\n`;
const no_clock = 'jokemsg: cannot read the clock: Date.now() gave NaN, not a time\n';

// name, JOKEMSG_HOSTILE, arguments, standard output, error, status, the
// writes to standard output, and the sleeps asked for where they matter
const cases = [
    // Tried again, it would be tried for ever.
    [
        'a write of nothing, of the first message',
        'write=0@1',
        ['2'],
        '',
        `jokemsg: write error: nothing was written (0 of ${first.length} bytes)\n`,
        1,
        1,
    ],
    [
        'a write of nothing, of the third line of the list',
        'write=0@3',
        ['--list'],
        lines[0] + lines[1],
        `jokemsg: write error: nothing was written (0 of ${lines[2].length} bytes)\n`,
        1,
        3,
    ],
    ['writes of a byte at a time', 'write=1', ['2'], messages, '', 0, messages.length],
    // Each try that finds the output full waits twice as long as the one
    // before, up to 50 ms: at most 20 tries a second. The pause starts
    // after the 263 ms of waiting, at 12:34:12.608, and sleeps to 18.
    [
        'a full output that does not block, for ten tries',
        'write=EAGAIN:10',
        ['2'],
        messages,
        '',
        0,
        12,
        [1, 2, 4, 8, 16, 32, 50, 50, 50, 50, 1000, 1000, 1000, 1000, 1000, 392],
    ],
    ['a wait that does not wait, in the pause', 'wait=now', ['2'], first, no_sleep(1000), 1, 1],
    [
        'a wait that does not wait, for room',
        'write=EAGAIN:all wait=now',
        ['2'],
        '',
        no_sleep(16),
        1,
        5,
    ],
    // The list needs no clock, and reads none.
    ['a clock that gives NaN, at the start', 'clock=NaN@1', ['2'], '', no_clock, 1, 0],
    ['a clock that gives NaN, in the pause', 'clock=NaN@3', ['2'], first, no_clock, 1, 1],
    ['a clock that gives NaN, and the list', 'clock=NaN@1', ['--list'], list, '', 0, lines.length],
];

// A run of two messages with a pause of 6 s makes 33 calls of the clock,
// and each wait for room 3 more; a run that spins, thousands.
const MOST_CLOCK_CALLS = 80;

for (const [name, faults, args, stdout, stderr, status, writes, sleeps] of cases) {
    test(`a system that says yes and does nothing: ${name}`, () => {
        const result = run_logged(command, args, {time, clock: 'virtual', hostile: faults});
        assert.equal(result.stderr.toString('latin1'), stderr);
        assert.equal(result.status, status);
        assert.equal(result.stdout.toString('latin1'), stdout);
        const to_stdout = result.write_log.filter(write => write.descriptor === 1);
        assert.equal(to_stdout.length, writes, 'writes to standard output');
        const calls = result.clock_log.filter(event => event.what !== 'set').length;
        assert.ok(
            calls <= MOST_CLOCK_CALLS,
            `${calls} readings and sleeps of the clock, expected ${MOST_CLOCK_CALLS} at most`,
        );
        if (sleeps) {
            const asked = result.clock_log
                .filter(event => event.what === 'sleep')
                .map(sleep => Number(sleep.amount) / 1e6);
            assert.deepEqual(asked, sleeps, 'the sleeps asked for, in ms');
        }
    });
}
