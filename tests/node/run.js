// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the Node tests share: where scripts/test-node put the package and
// its installation, how to start the installed command on the test clock
// (fake_clock.cjs) and a hostile system (hostile.cjs) and read their logs,
// and what the core prints, to compare with.
'use strict';
const child_process = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

function setting(name) {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set: run these tests through scripts/test-node`);
    return value;
}

const repository = path.join(__dirname, '..', '..');
const fake_clock = path.join(__dirname, 'fake_clock.cjs');
const hostile = path.join(__dirname, 'hostile.cjs');

// A run that takes longer than this hangs. On two processors beside four
// busy loops, the slowest test, npx from the tarball, took 6.5 s; a pause
// of 2 s on the real clock after a wait of 3 s for room, 5.1 s; a run on
// the virtual clock, under 0.8 s.
const HANG_MS = 60000;

// The clock starts at TIME, in FAKETIME's syntax, and runs as CLOCK
// (JOKEMSG_CLOCK) says; LOG and WRITE_LOG, when given, are the files of
// the clock's log and hostile.cjs's, which also answers as HOSTILE
// (JOKEMSG_HOSTILE) says.
function clock_environment({time, clock, log, hostile: faults, write_log}) {
    const environment = {...process.env, FAKETIME: time};
    for (const name of [
        'JOKEMSG_CLOCK',
        'JOKEMSG_CLOCK_LOG',
        'JOKEMSG_HOSTILE',
        'JOKEMSG_WRITE_LOG',
    ])
        delete environment[name];
    environment.NODE_OPTIONS = `--require=${fake_clock}`;
    if (faults !== undefined || write_log !== undefined)
        environment.NODE_OPTIONS += ` --require=${hostile}`;
    const given = {
        JOKEMSG_CLOCK: clock,
        JOKEMSG_CLOCK_LOG: log,
        JOKEMSG_HOSTILE: faults,
        JOKEMSG_WRITE_LOG: write_log,
    };
    for (const [name, value] of Object.entries(given))
        if (value !== undefined) environment[name] = value;
    return environment;
}

// spawnSync's result, unless the run hangs.
function ended(result, command, args) {
    if (result.error)
        throw new Error(
            `the run hangs: ${command} ${args.join(' ')} did not end ` +
                `within ${HANG_MS / 1000} s (${result.error.message})`,
        );
    return result;
}

// Runs COMMAND ARGUMENTS... to its end; its output as bytes.
function run_at(time, command, args, options = {}) {
    return ended(
        child_process.spawnSync(command, args, {
            env: clock_environment({time}),
            timeout: HANG_MS,
            maxBuffer: 1 << 26,
            ...options,
        }),
        command,
        args,
    );
}

// The clock's log (tests/test_clock.h) as events, times in nanoseconds:
//   {what: 'read', clock, value, passed}
//   {what: 'sleep', before, after, how, amount}   how: for, until-...
//   {what: 'set', at, before, after}
function read_clock_log(text) {
    const number = /^-?\d+$/;
    return text
        .split('\n')
        .filter(Boolean)
        .map(line => {
            const words = line.split(' ');
            const numbers = indexes =>
                indexes.map(index => {
                    if (!number.test(words[index]))
                        throw new Error(`a line of the clock's log is garbled: ${line}`);
                    return BigInt(words[index]);
                });
            if (words[0] === 'read' && words.length === 4) {
                const [value, passed] = numbers([2, 3]);
                return {what: 'read', clock: words[1], value, passed};
            }
            if (words[0] === 'sleep' && words.length === 5) {
                const [before, after, amount] = numbers([1, 2, 4]);
                return {what: 'sleep', before, after, how: words[3], amount};
            }
            if (words[0] === 'set' && words.length === 4) {
                const [at, before, after] = numbers([1, 2, 3]);
                return {what: 'set', at, before, after};
            }
            throw new Error(`a line of the clock's log is garbled: ${line}`);
        });
}

// hostile.cjs's log: {descriptor, asked, answer} for each write, the
// answer a count or an error's code.
function read_write_log(text) {
    return text
        .split('\n')
        .filter(Boolean)
        .map(line => {
            const [what, descriptor, asked, answer] = line.split(' ');
            if (what !== 'write') throw new Error(`a line of the write log is garbled: ${line}`);
            return {
                descriptor: Number(descriptor),
                asked: Number(asked),
                answer: /^\d+$/.test(answer) ? Number(answer) : answer,
            };
        });
}

function scratch_folder() {
    return fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-node-'));
}

// Runs the command with ARGUMENTS on the test clock as SETTING says
// (clock_environment's, with the logs in a scratch folder), standard
// output and error in pipes. Its result is spawnSync's, with the logs
// read.
function run_logged(command, args, setting) {
    const folder = scratch_folder();
    const log = path.join(folder, 'clock.log');
    const write_log = path.join(folder, 'write.log');
    try {
        const result = ended(
            child_process.spawnSync(command, args, {
                env: clock_environment({...setting, log, write_log}),
                timeout: HANG_MS,
                maxBuffer: 1 << 26,
            }),
            command,
            args,
        );
        const read = file => (fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : '');
        return {
            ...result,
            clock_log: read_clock_log(read(log)),
            write_log: read_write_log(read(write_log)),
        };
    } finally {
        fs.rmSync(folder, {recursive: true, force: true});
    }
}

const NANOSECONDS_PER_SECOND = 1000000000n;

function floor_seconds(nanoseconds) {
    const seconds = nanoseconds / NANOSECONDS_PER_SECOND;
    return nanoseconds % NANOSECONDS_PER_SECOND < 0n ? seconds - 1n : seconds;
}

// The one pause of a run of two messages, SECONDS long, in the clock's
// log: it starts at the second reading of the realtime clock (the first is
// the seed's) and aims at that reading's second plus SECONDS.
function pause_in_log(events, seconds) {
    const reads = events.filter(event => event.what === 'read' && event.clock === 'realtime');
    if (reads.length < 3)
        throw new Error(`no pause in the log: ${reads.length} readings of the clock`);
    const start = events.indexOf(reads[1]);
    const target = (floor_seconds(reads[1].value) + BigInt(seconds)) * NANOSECONDS_PER_SECOND;
    const within = events.slice(start + 1);
    return {
        target,
        start: reads[1].passed,
        end: reads[reads.length - 1],
        past_target: reads.slice(2).filter(read => read.value >= target).length,
        sleeps: within.filter(event => event.what === 'sleep'),
        calls: within.filter(event => event.what !== 'set').length,
    };
}

// What the core prints for a command line (jokemsg_expected, which
// scripts/test-node builds), as bytes in a string.
function core_prints(...args) {
    const result = child_process.spawnSync(setting('JOKEMSG_EXPECTED'), args);
    if (result.status !== 0)
        throw new Error(`jokemsg_expected ${args.join(' ')}: status ${result.status}`);
    return result.stdout.toString('latin1');
}

// The project's version, as scripts/test-node reads it (scripts/lib/core.sh).
const project_version = setting('JOKEMSG_VERSION');

module.exports = {
    setting,
    repository,
    HANG_MS,
    clock_environment,
    run_at,
    run_logged,
    read_clock_log,
    read_write_log,
    scratch_folder,
    core_prints,
    project_version,
    pause_in_log,
    NANOSECONDS_PER_SECOND,
};
