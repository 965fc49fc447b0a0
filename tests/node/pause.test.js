// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause, judged by the test clock's log (fake_clock.cjs) on a virtual
// clock, where time passes only while the program sleeps and exactly as
// long as it asks: where the pause was aimed, when it ended, how it slept
// and how many calls it made. The cases every platform shares, a clock
// set during a pause among them, run on the installed command in
// tests/end_to_end_test.sh; these are about Node's way of sleeping, in
// slices of at most a second. Then the clock itself, held to the native
// one's table.
'use strict';
const assert = require('assert/strict');
const child_process = require('child_process');
const fs = require('fs');
const test = require('node:test');
const path = require('path');
const {
    setting,
    repository,
    HANG_MS,
    scratch_folder,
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

// The test clock itself, held to the table that the native one is held
// to (tests/test_clock_cases.txt; its opening comment gives the format):
// each case's settings and calls, made through what the clock fakes
// (clock_calls.cjs), must give the table's log and refusal, so that a
// change to one clock that the other lacks fails one test or the other.
function read_clock_cases(text) {
    const cases = [];
    for (const line of text.split('\n')) {
        if (line === '' || line.startsWith('#')) continue;
        const [, word, rest] = /^(\S+) ?(.*)$/.exec(line);
        if (word === 'case') {
            cases.push({name: rest, settings: {}, calls: [], log: '', refusal: null});
            continue;
        }
        const last = cases[cases.length - 1];
        if (last === undefined || rest === '')
            throw new Error(`a line outside a case or empty: ${line}`);
        if (word === 'set') {
            const equals = rest.indexOf('=');
            last.settings[rest.slice(0, equals)] = rest.slice(equals + 1);
        } else if (word === 'call') {
            last.calls.push(rest);
        } else if (word === 'log') {
            last.log += `${rest}\n`;
        } else if (word === 'refuses') {
            last.refusal = rest;
        } else {
            throw new Error(`a line of no kind: ${line}`);
        }
    }
    return cases;
}

const clock_table = path.join(repository, 'tests', 'test_clock_cases.txt');
const clock_calls = path.join(__dirname, 'clock_calls.cjs');
for (const clock_case of read_clock_cases(fs.readFileSync(clock_table, 'utf8'))) {
    const absolute = clock_case.calls.find(call => call.startsWith('sleep until-'));
    const skip = absolute && `Node's clock has no absolute sleep (${absolute})`;
    test(`the test clock: ${clock_case.name}`, {skip}, () => {
        const folder = scratch_folder();
        const log = path.join(folder, 'clock.log');
        try {
            const env = {...process.env, ...clock_case.settings, JOKEMSG_CLOCK_LOG: log};
            for (const name of ['FAKETIME', 'JOKEMSG_CLOCK', 'NODE_OPTIONS'])
                if (!(name in clock_case.settings)) delete env[name];
            const result = child_process.spawnSync(
                process.execPath,
                [clock_calls, ...clock_case.calls],
                {env, timeout: HANG_MS},
            );
            assert.equal(result.error, undefined, "the clock's calls hang");
            if (clock_case.refusal === null) {
                assert.equal(result.stderr.toString(), '');
                assert.equal(result.status, 0);
            } else {
                assert.equal(result.stderr.toString(), `test clock: ${clock_case.refusal}\n`);
                assert.equal(result.signal, 'SIGABRT');
            }
            const logged = fs.existsSync(log) ? fs.readFileSync(log, 'latin1') : '';
            assert.equal(logged, clock_case.log, "the clock's log");
        } finally {
            fs.rmSync(folder, {recursive: true, force: true});
        }
    });
}
