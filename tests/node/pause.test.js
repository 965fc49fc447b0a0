// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The pause on a running clock that the test sets during the pause, what
// it costs, and output that has to wait for room in a pipe. Times are
// taken from the first message's arrival, so the time node takes to start
// does not count.
'use strict';
const assert = require('assert/strict');
const child_process = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const {setting, watch, core_prints} = require('./run.js');

const command = setting('JOKEMSG_COMMAND');

function seconds_between_messages(pieces) {
    assert.equal(pieces.length, 2, JSON.stringify(pieces));
    return (pieces[1].at - pieces[0].at) / 1000;
}

// Seed 0 pauses 11 seconds, to 12:34:11; seed 6622 pauses 2, to 12:34:08.
// name, clock, moves (after real seconds, by seconds), when the pause ends
const cases = [
    // A second into the pause the clock jumps to 12:34:10: a slice of at
    // most a second notices, and the pause ends a second later, at 11.
    ['the clock set forward', '@2026-12-21 12:34:00.000', '1 9', [1.9, 2.8]],
    // Half a second in, the clock goes back two seconds: the pause ends
    // when it reaches 08 all the same, 3.378 s after the start, not
    // 1.378 s after it as a sleep for the time that was left would.
    ['the clock set back', '@2026-12-21 12:34:06.622', '0.5 -2', [3.25, 4.0]],
];

for (const [name, time, moves, [earliest, latest]] of cases) {
    test(`the pause ends at the first reading at or past its target: ${name}`, async () => {
        const {done} = watch(command, ['2'], {time, moves});
        const {pieces, status, stderr} = await done;
        assert.equal(stderr, '');
        assert.equal(status, 0);
        const took = seconds_between_messages(pieces);
        assert.ok(took >= earliest && took <= latest, `the pause took ${took} s`);
    });
}

const ticks_per_second = Number(child_process.execFileSync('getconf', ['CLK_TCK']).toString());

// User and system time of a running process, in milliseconds.
function cpu_ms(pid) {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(fields[11]) + Number(fields[12])) * 1000 / ticks_per_second;
}

// Read from outside while it runs: from the first message to the second,
// there is only the pause of 1.378 s (and one write). A pause that polled
// the clock in a loop would cost as much CPU as it lasts.
test('a pause costs well under 50 ms of CPU', async t => {
    let before = 0;
    let pause_cpu = null;
    const {done} = watch(command, ['3'], {
        time: '@2026-12-21 12:34:06.622',
        on_output: (child, pieces) => {
            if (pieces.length === 1) {
                before = cpu_ms(child.pid);
            } else if (pieces.length === 2) {
                pause_cpu = cpu_ms(child.pid) - before;
                child.kill();
            }
        },
    });
    const {pieces} = await done;
    assert.equal(pieces.length, 2);
    t.diagnostic(`CPU of a pause of ${seconds_between_messages(pieces).toFixed(3)} s: ${pause_cpu} ms`);
    assert.ok(pause_cpu < 50, `the pause took ${pause_cpu} ms of CPU`);
});

// A pipe that is full and that another program, sharing it, has made
// non-blocking (as node does to the pipes it writes to): the messages wait
// for room, whole and in order, and the run goes on. The pipe goes through
// bash, because node makes a child's standard output blocking again.
test('a full pipe that does not block: the messages wait for room', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-pipe-'));
    const fifo = path.join(folder, 'fifo');
    child_process.execFileSync('mkfifo', [fifo]);
    const {O_RDONLY, O_WRONLY, O_NONBLOCK} = fs.constants;
    const reader = fs.openSync(fifo, O_RDONLY | O_NONBLOCK);
    const writer = fs.openSync(fifo, O_WRONLY | O_NONBLOCK);
    let filled = 0;
    const block = Buffer.alloc(4096, 'x');
    try {
        for (;;)
            filled += fs.writeSync(writer, block);
    } catch (error) {
        assert.equal(error.code, 'EAGAIN');
    }
    const child = child_process.spawn('bash', ['-c', 'exec "$0" 2 >&3 3>&-', command], {
        env: {...process.env, NODE_OPTIONS: `--require=${path.join(__dirname, 'fake_clock.cjs')}`,
            FAKETIME: '@2026-12-21 12:34:12.345 i11'},
        stdio: ['ignore', 'ignore', 'pipe', writer],
    });
    fs.closeSync(writer);
    let stderr = '';
    child.stderr.on('data', data => {
        stderr += data;
    });
    const ended = new Promise(resolve => child.on('close', resolve));
    // Long enough for the program to be waiting on the full pipe.
    await new Promise(resolve => setTimeout(resolve, 1500));
    const chunks = [];
    const buffer = Buffer.alloc(65536);
    for (;;) {
        let got;
        try {
            got = fs.readSync(reader, buffer);
        } catch (error) {
            assert.equal(error.code, 'EAGAIN');
            await new Promise(resolve => setTimeout(resolve, 20));
            continue;
        }
        if (got === 0)
            break;
        chunks.push(Buffer.from(buffer.subarray(0, got)));
    }
    fs.closeSync(reader);
    fs.rmSync(folder, {recursive: true});
    const status = await ended;
    const output = Buffer.concat(chunks).toString('latin1');
    assert.equal(stderr, '');
    assert.equal(status, 0);
    assert.equal(output.slice(0, filled), 'x'.repeat(filled));
    assert.equal(output.slice(filled), core_prints('--seed=12345', '2'));
});
