// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the Node tests share: where scripts/test-node put the package and
// its installation, and how to start the installed command on a fake
// clock (fake_clock.cjs) and watch its output arrive, and what the core
// prints, to compare with.
'use strict';
const child_process = require('child_process');
const path = require('path');

function setting(name) {
    const value = process.env[name];
    if (!value)
        throw new Error(`${name} is not set: run these tests through scripts/test-node`);
    return value;
}

const repository = path.join(__dirname, '..', '..');
const fake_clock = path.join(__dirname, 'fake_clock.cjs');

// The clock starts at TIME, in FAKETIME's syntax; moves, if given, are
// JOKEMSG_CLOCK_MOVES's.
function clock_environment(time, moves) {
    const environment = {...process.env, NODE_OPTIONS: `--require=${fake_clock}`, FAKETIME: time};
    delete environment.JOKEMSG_CLOCK_MOVES;
    if (moves)
        environment.JOKEMSG_CLOCK_MOVES = moves;
    return environment;
}

// Runs COMMAND ARGUMENTS... to its end; its output as bytes.
function run_at(time, command, args, options = {}) {
    return child_process.spawnSync(command, args, {
        env: clock_environment(time),
        timeout: 120000,
        maxBuffer: 1 << 26,
        ...options,
    });
}

// Starts the command with its output in a pipe; `arrivals` resolves to
// each piece of output with the milliseconds since the first one, and the
// process's own pid is there to look at while it runs.
function watch(command, args, {time, moves, on_output = () => {}}) {
    const child = child_process.spawn(command, args, {
        env: clock_environment(time, moves),
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    const pieces = [];
    let first = null;
    let stderr = '';
    child.stdout.on('data', data => {
        const now = performance.now();
        first ??= now;
        pieces.push({at: now - first, text: data.toString('latin1')});
        on_output(child, pieces);
    });
    child.stderr.on('data', data => {
        stderr += data;
    });
    const done = new Promise(resolve => {
        child.on('close', (status, signal) => resolve({pieces, status, signal, stderr}));
    });
    return {child, done};
}

// What the core prints for a command line (jokemsg_expected, which
// scripts/test-node builds), as bytes in a string.
function core_prints(...args) {
    const result = child_process.spawnSync(setting('JOKEMSG_EXPECTED'), args);
    if (result.status !== 0)
        throw new Error(`jokemsg_expected ${args.join(' ')}: status ${result.status}`);
    return result.stdout.toString('latin1');
}

// The project's version, as scripts/test-node reads it (scripts/lib.sh).
const project_version = setting('JOKEMSG_VERSION');

module.exports = {setting, repository, run_at, watch, core_prints, project_version};
