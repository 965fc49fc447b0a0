// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Prints what the npm package costs: its size, the start-up time of
// `jokemsg 0` against `node -e 0` on the same Node, and the CPU of one
// pause, read from /proc between the first message and the second (all
// of the process's threads, in nanoseconds). Medians of RUNS runs, the two
// start-ups taking turns so that the machine's noise falls on both alike.
// Usage: node bench/node.mjs PATH-TO-INSTALLED-JOKEMSG [TARBALL] [RUNS]
// (scripts/test node leaves both in build-node/.)
import child_process from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const repository = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const command = path.resolve(process.argv[2] || 'build-node/prefix/bin/jokemsg');
const tarball = process.argv[3] || fs.readdirSync(path.join(repository, 'build-node', 'dist'))
    .map(file => path.join(repository, 'build-node', 'dist', file)).find(file => file.endsWith('.tgz'));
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
    if (result.status !== 0)
        throw new Error(`${file} ${args.join(' ')} exited ${result.status}`);
    return Number(process.hrtime.bigint() - start) / 1e6;
}

function cpu_ns(pid) {
    let total = 0;
    for (const task of fs.readdirSync(`/proc/${pid}/task`))
        total += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'latin1').split(' ')[0]);
    return total;
}

// Seed 6622 pauses 2 seconds, which from 12:34:06.622 end 1.378 s later.
function pause_cpu_ms() {
    return new Promise((resolve, reject) => {
        const child = child_process.spawn(command, ['3'], {
            env: {...process.env, NODE_OPTIONS: `--require=${fake_clock}`,
                FAKETIME: '@2026-12-21 12:34:06.622'},
            stdio: ['ignore', 'pipe', 'inherit'],
        });
        let before = null;
        let pieces = 0;
        child.stdout.on('data', () => {
            pieces += 1;
            if (pieces === 1) {
                before = cpu_ns(child.pid);
            } else if (pieces === 2) {
                resolve((cpu_ns(child.pid) - before) / 1e6);
                child.kill();
            }
        });
        child.on('close', () => reject(new Error('jokemsg ended before its second message')));
    });
}

console.log(`Node ${process.version}; ${runs} runs of each`);
if (tarball)
    console.log(`${path.basename(tarball)}: ${fs.statSync(tarball).size} bytes`);
const ours = [];
const node_alone = [];
for (let run = 0; run < runs; ++run) {
    ours.push(milliseconds_to_run(command, ['0']));
    node_alone.push(milliseconds_to_run(process.execPath, ['-e', '0']));
}
const [a, b] = [median(ours), median(node_alone)];
console.log(`start-up, jokemsg 0: ${a.toFixed(1)} ms; node -e 0: ${b.toFixed(1)} ms; ` +
    `jokemsg's own: ${(a - b).toFixed(1)} ms (${(a / b).toFixed(2)} times)`);
const pauses = [];
for (let run = 0; run < runs; ++run)
    pauses.push(await pause_cpu_ms());
console.log(`CPU of a pause of 1.378 s: ${median(pauses).toFixed(2)} ms ` +
    `(least ${Math.min(...pauses).toFixed(2)}, most ${Math.max(...pauses).toFixed(2)})`);
