// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Makes the calls its arguments name, in the words of the test clock's
// table (tests/test_clock_cases.txt), on fake_clock.cjs, through what it
// fakes as the jokemsg script meets it: Date.now() for a reading of the
// realtime clock, process.hrtime.bigint() for the monotonic one, and
// Atomics.wait with a timeout in milliseconds for a relative sleep.
//   node clock_calls.cjs CALL...
'use strict';
require('./fake_clock.cjs').install();

const sleeper = new Int32Array(new SharedArrayBuffer(4));
for (const call of process.argv.slice(2)) {
    const sleep = /^sleep for (\d+)$/.exec(call);
    if (call === 'read realtime') Date.now();
    else if (call === 'read monotonic') process.hrtime.bigint();
    else if (sleep) Atomics.wait(sleeper, 0, 0, Number(sleep[1]) / 1e6);
    else throw new Error(`no such call: ${call}`);
}
