// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Output that has to wait: a pipe that another program, sharing it, has
// made non-blocking (as node does to the pipes it writes to), full when
// the run starts and read three seconds later. Every byte arrives and the
// run ends well; the waiting is judged by the calls it made, counted in
// the clock's log and hostile.cjs's log of writes, not by the time or the
// processor it took.
'use strict';
const assert = require('assert/strict');
const child_process = require('child_process');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const {
    setting,
    HANG_MS,
    clock_environment,
    read_clock_log,
    read_write_log,
    scratch_folder,
    core_prints,
    pause_in_log,
} = require('./run.js');

const command = setting('JOKEMSG_COMMAND');
const NANOSECONDS_PER_MILLISECOND = 1000000n;
// A try that finds the output full waits twice as long as the try before,
// from a millisecond up to 50 ms: 1, 2, 4, 8, 16 and 32 ms, then no more
// than 20 tries a second.
const TRIES_BEFORE_THE_LONGEST = 6;
const LONGEST_WAIT_MS = 50n;

const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

// Runs the command with ARGS, its standard output a full pipe that does
// not block, which is read from DRAIN_MS on to its end. The pipe goes
// through bash, because node makes a child's standard output blocking
// again.
async function drained(args, time, drain_ms) {
    const folder = scratch_folder();
    const fifo = path.join(folder, 'fifo');
    const log = path.join(folder, 'clock.log');
    const write_log = path.join(folder, 'write.log');
    child_process.execFileSync('mkfifo', [fifo]);
    const {O_RDONLY, O_WRONLY, O_NONBLOCK} = fs.constants;
    const reader = fs.openSync(fifo, O_RDONLY | O_NONBLOCK);
    const writer = fs.openSync(fifo, O_WRONLY | O_NONBLOCK);
    let filled = 0;
    const block = Buffer.alloc(4096, 'x');
    try {
        for (;;) filled += fs.writeSync(writer, block);
    } catch (error) {
        assert.equal(error.code, 'EAGAIN');
    }
    const child = child_process.spawn('bash', ['-c', 'exec "$0" "$@" >&3 3>&-', command, ...args], {
        env: clock_environment({time, log, write_log}),
        stdio: ['ignore', 'ignore', 'pipe', writer],
    });
    fs.closeSync(writer);
    let stderr = '';
    child.stderr.on('data', data => {
        stderr += data;
    });
    const ended = new Promise(resolve =>
        child.on('close', (status, signal) => resolve({status, signal})),
    );
    const hang = setTimeout(() => child.kill(), HANG_MS);
    await pause(drain_ms);
    const chunks = [];
    const buffer = Buffer.alloc(65536);
    for (;;) {
        let got;
        try {
            got = fs.readSync(reader, buffer);
        } catch (error) {
            assert.equal(error.code, 'EAGAIN');
            await pause(20);
            continue;
        }
        if (got === 0) break;
        chunks.push(Buffer.from(buffer.subarray(0, got)));
    }
    fs.closeSync(reader);
    const {status, signal} = await ended;
    clearTimeout(hang);
    assert.notEqual(signal, 'SIGTERM', `the run hangs: it did not end within ${HANG_MS / 1000} s`);
    const output = Buffer.concat(chunks).toString('latin1');
    const result = {
        status,
        signal,
        stderr,
        filler: output.slice(0, filled),
        filled,
        output: output.slice(filled),
        clock_log: read_clock_log(fs.readFileSync(log, 'latin1')),
        write_log: read_write_log(fs.readFileSync(write_log, 'latin1')),
    };
    fs.rmSync(folder, {recursive: true});
    return result;
}

// The sleeps before the pause, if any: those of the first write, which
// found the pipe full.
function waits_for_room(events) {
    const reads = events.filter(event => event.what === 'read' && event.clock === 'realtime');
    const end = reads.length >= 2 ? events.indexOf(reads[1]) : events.length;
    return events.slice(0, end).filter(event => event.what === 'sleep');
}

// name, arguments, start, the core's arguments for what it prints
const cases = [
    // Seed 6622 pauses 2 s; the pause starts when the first message is
    // out, three seconds in.
    ['jokemsg 2', ['2'], '@2026-12-21 12:34:06.622', ['--seed=6622', '2']],
    // No clock: a write a line, the first of them waiting.
    ['jokemsg --list', ['--list'], '@2026-12-21 12:34:06.622', ['--list']],
];

for (const [name, args, time, core_args] of cases) {
    test(`a full pipe that does not block, read 3 s later: ${name}`, async () => {
        const result = await drained(args, time, 3000);
        assert.equal(result.stderr, '');
        assert.equal(result.status, 0);
        assert.equal(
            result.filler,
            'x'.repeat(result.filled),
            'what was in the pipe before the run',
        );
        assert.equal(result.output, core_prints(...core_args));
        const writes = result.write_log.filter(write => write.descriptor === 1);
        const full = writes.filter(write => write.answer === 'EAGAIN').length;
        const waits = waits_for_room(result.clock_log);
        assert.ok(full > 0, 'no write found the pipe full: nothing here was waited for');
        // Every try that found the pipe full slept before the next.
        assert.equal(waits.length, full, `sleeps while the pipe was full, against ${full} tries`);
        const asked =
            waits.reduce((sum, sleep) => sum + sleep.amount, 0n) / NANOSECONDS_PER_MILLISECOND;
        const most = TRIES_BEFORE_THE_LONGEST + Number(asked / LONGEST_WAIT_MS) + 1;
        assert.ok(
            full <= most,
            `${full} tries in ${asked} ms of waiting for room, expected ${most} at most`,
        );
        if (args[0] === '2') {
            const seconds = Number(core_prints('--pauses', ...core_args));
            const after = pause_in_log(result.clock_log, seconds);
            assert.equal(
                after.past_target,
                1,
                `the pause after the wait ends at its first reading past its target, ${after.target} ns`,
            );
        }
    });
}
