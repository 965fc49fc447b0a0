// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Prints what the npm package costs and what only the real clock shows:
// its size; the start-up time of `jokemsg 0` against `node -e 0` on the
// same Node; the CPU of one pause, read from /proc between the first
// message and the second (all of the process's threads, in nanoseconds),
// and how long after its due time the second message arrives; and, with
// standard output a full pipe that does not block, the CPU of waiting for
// room and how soon after the pipe is read the output follows. The tests
// judge all of this by the calls made, on the test clock; here it is
// measured. Medians of RUNS runs, the two start-ups taking turns so that
// the machine's noise falls on both alike.
// Usage: node bench/node.mjs PATH-TO-INSTALLED-JOKEMSG [TARBALL] [RUNS]
// (scripts/test node leaves both in build-node/.)
import child_process from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const repository = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const command = path.resolve(process.argv[2] || 'build-node/prefix/bin/jokemsg');
const tarball =
    process.argv[3] ||
    fs
        .readdirSync(path.join(repository, 'build-node', 'dist'))
        .map(file => path.join(repository, 'build-node', 'dist', file))
        .find(file => file.endsWith('.tgz'));
const runs = Number(process.argv[4] || 11);
const fake_clock = path.join(repository, 'tests', 'node', 'fake_clock.cjs');

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function milliseconds_to_run(file, args) {
    const start = process.hrtime.bigint();
    const result = child_process.spawnSync(file, args, {stdio: 'ignore'});
    if (result.status !== 0) throw new Error(`${file} ${args.join(' ')} exited ${result.status}`);
    return Number(process.hrtime.bigint() - start) / 1e6;
}

function cpu_ns(pid) {
    let total = 0;
    for (const task of fs.readdirSync(`/proc/${pid}/task`))
        total += Number(
            fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'latin1').split(' ')[0],
        );
    return total;
}

// Seed 6622 pauses 2 seconds, which from 12:34:06.622 end 1.378 s later:
// the CPU of that pause, and how late the second message came.
function pause_cost() {
    return new Promise((resolve, reject) => {
        const child = child_process.spawn(command, ['3'], {
            env: {
                ...process.env,
                NODE_OPTIONS: `--require=${fake_clock}`,
                FAKETIME: '@2026-12-21 12:34:06.622',
            },
            stdio: ['ignore', 'pipe', 'inherit'],
        });
        let before = null;
        let first = null;
        let pieces = 0;
        child.stdout.on('data', () => {
            pieces += 1;
            if (pieces === 1) {
                before = cpu_ns(child.pid);
                first = performance.now();
            } else if (pieces === 2) {
                resolve({
                    cpu_ms: (cpu_ns(child.pid) - before) / 1e6,
                    late_ms: performance.now() - first - 1378,
                });
                child.kill();
            }
        });
        child.on('close', () => reject(new Error('jokemsg ended before its second message')));
    });
}

console.log(`Node ${process.version}; ${runs} runs of each`);
if (tarball) console.log(`${path.basename(tarball)}: ${fs.statSync(tarball).size} bytes`);
const ours = [];
const node_alone = [];
for (let run = 0; run < runs; ++run) {
    ours.push(milliseconds_to_run(command, ['0']));
    node_alone.push(milliseconds_to_run(process.execPath, ['-e', '0']));
}
const [a, b] = [median(ours), median(node_alone)];
console.log(
    `start-up, jokemsg 0: ${a.toFixed(1)} ms; node -e 0: ${b.toFixed(1)} ms; ` +
        `jokemsg's own: ${(a - b).toFixed(1)} ms (${(a / b).toFixed(2)} times)`,
);
function spread(values, digits) {
    return (
        `${median(values).toFixed(digits)} ms (least ${Math.min(...values).toFixed(digits)}, ` +
        `most ${Math.max(...values).toFixed(digits)})`
    );
}

const pauses = [];
for (let run = 0; run < runs; ++run) pauses.push(await pause_cost());
console.log(
    `CPU of a pause of 1.378 s: ${spread(
        pauses.map(pause => pause.cpu_ms),
        2,
    )}`,
);
console.log(
    `the second message after its due time: ${spread(
        pauses.map(pause => pause.late_ms),
        1,
    )}`,
);

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// `jokemsg --list` into a full pipe that does not block (through bash,
// since node makes a child's standard output blocking), read after 3 s:
// the CPU from 1 s to 3 s, when it only waits, per second, and the time
// from the first read to the first byte of the list.
async function waiting_cost() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-bench-'));
    const fifo = path.join(folder, 'fifo');
    child_process.execFileSync('mkfifo', [fifo]);
    const reader = fs.openSync(fifo, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
    const writer = fs.openSync(fifo, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK);
    const block = Buffer.alloc(4096, 'x');
    let filled = 0;
    try {
        for (;;) filled += fs.writeSync(writer, block);
    } catch (error) {
        if (error.code !== 'EAGAIN') throw error;
    }
    const child = child_process.spawn('bash', ['-c', 'exec "$0" --list >&3 3>&-', command], {
        stdio: ['ignore', 'ignore', 'inherit', writer],
    });
    fs.closeSync(writer);
    const ended = new Promise(resolve => child.on('close', resolve));
    await sleep(1000);
    const before = cpu_ns(child.pid);
    await sleep(2000);
    const cpu_ms_per_s = (cpu_ns(child.pid) - before) / 1e6 / 2;
    const buffer = Buffer.alloc(65536);
    const start = performance.now();
    let got = 0;
    let arrived = null;
    for (;;) {
        let count;
        try {
            count = fs.readSync(reader, buffer);
        } catch (error) {
            if (error.code !== 'EAGAIN') throw error;
            await sleep(0);
            continue;
        }
        if (count === 0) break;
        got += count;
        if (arrived === null && got > filled) arrived = performance.now() - start;
    }
    fs.closeSync(reader);
    fs.rmSync(folder, {recursive: true});
    if ((await ended) !== 0) throw new Error('jokemsg --list into a full pipe failed');
    return {cpu_ms_per_s, arrived};
}

const waits = [];
for (let run = 0; run < runs; ++run) waits.push(await waiting_cost());
console.log(
    `a full pipe that does not block: CPU of waiting for room, per second: ` +
        spread(
            waits.map(wait => wait.cpu_ms_per_s),
            2,
        ),
);
console.log(
    `the output after the pipe is read: ${spread(
        waits.map(wait => wait.arrived),
        1,
    )}`,
);
