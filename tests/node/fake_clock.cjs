// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The test clock of tests/test_clock.h for Node, loaded into node ahead
// of the jokemsg script (NODE_OPTIONS=--require=THIS_FILE) in place of
// libfaketime, which would fake the clocks that node itself reads as
// well, so that the seed would depend on how often it had looked. It
// takes the same settings and writes the same log as the C library's,
// both held to one table of cases (tests/test_clock_cases.txt):
//   FAKETIME="@YYYY-MM-DD hh:mm:ss[.fff] [iN]"
//   JOKEMSG_CLOCK="[virtual] [lag S] [still-monotonic] [set AT BY]..."
//   JOKEMSG_CLOCK_LOG=FILE
// Date.now() is its realtime clock, process.hrtime.bigint() its monotonic
// one, and Atomics.wait with a timeout its relative sleep. Another clock
// (Date() or new Date() without a time, performance.now(),
// process.hrtime()) or a wait without end stops the program, so that no
// test passes on a clock that was not faked. Only the jokemsg script
// takes it: npm and npx, which start it, keep the real clock.
'use strict';
const fs = require('fs');
const path = require('path');

const NANOSECONDS_PER_SECOND = 1000000000n;
const NANOSECONDS_PER_MILLISECOND = 1000000n;
// Far from any realtime reading, so that a program that takes one clock
// for the other is far off.
const MONOTONIC_START = 100000n * NANOSECONDS_PER_SECOND;
// A pause polls a few times per sleep; far more readings with no time
// passing between them is a pause that does not sleep.
const MOST_READINGS_WITHOUT_SLEEP = 1000;
const MOST_SETS = 8;

function is_jokemsg() {
    try {
        return path.basename(fs.realpathSync(process.argv[1])) === 'jokemsg.js';
    } catch (error) {
        return false;
    }
}

const state = {
    start: 0n, // the realtime clock's first reading
    step: 0n, // per reading; 0 for a running clock
    is_virtual: false,
    lag: 0n, // passing after the first reading, on a virtual clock
    lagged: false,
    still_monotonic: false,
    sets: [], // {at, by}: time passed, in the order they happen
    sets_logged: 0,
    log: null,
    started: false,
    real_start: 0n,
    passed: 0n, // time passed on a virtual clock
    readings: 0n,
    readings_without_sleep: 0,
};

// Taken now, so that what a test puts in their place later does not reach
// the clock's own log and sleeps.
const write_sync = fs.writeSync;
const real_hrtime = process.hrtime.bigint;
const real_wait = Atomics.wait;
const real_sleeper = new Int32Array(new SharedArrayBuffer(4));

// Ends the program as the C library's clock does, by SIGABRT, but without
// the stack traces that node's own abort prints.
function refuse(why) {
    write_sync(2, `test clock: ${why}\n`);
    process.kill(process.pid, 'SIGABRT');
    process.exit(134);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
function days_from_civil(year, month, day) {
    year -= month <= 2 ? 1 : 0;
    const era = Math.floor(year / 400);
    const year_of_era = year - era * 400;
    const day_of_year = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1;
    const day_of_era =
        year_of_era * 365 +
        Math.floor(year_of_era / 4) -
        Math.floor(year_of_era / 100) +
        day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// A decimal number of seconds, with a sign and up to nine decimals, at the
// start of TEXT: its nanoseconds and the text after it.
function parse_seconds(text) {
    const parts = /^([-+]?)(\d+)(?:\.(\d{0,9}))?/.exec(text);
    if (!parts) refuse('JOKEMSG_CLOCK: a number of seconds is missing');
    const [all, sign, whole, part = ''] = parts;
    const nanoseconds = BigInt(whole) * NANOSECONDS_PER_SECOND + BigInt(part.padEnd(9, '0'));
    return [sign === '-' ? -nanoseconds : nanoseconds, text.slice(all.length)];
}

function read_faketime() {
    const text = process.env.FAKETIME;
    // As sscanf's "@%d-%d-%d %d:%d:%d" reads it.
    const number = '\\s*([-+]?\\d+)';
    const parts = new RegExp(
        `^@${number}-${number}-${number} ${number}:${number}:${number}(.*)$`,
        's',
    ).exec(text);
    if (!parts) refuse('FAKETIME is not "@YYYY-MM-DD hh:mm:ss[.fff] [iN]"');
    const [year, month, day, hour, minute, second] = parts.slice(1, 7).map(Number);
    let rest = parts[7];
    let milliseconds = 0;
    if (/^\.\d/.test(rest)) {
        const digits = /^\.(\d+)/.exec(rest)[1];
        if (digits.length !== 3) refuse('FAKETIME has not three digits after the seconds');
        milliseconds = Number(digits);
        rest = rest.slice(4);
    }
    let step = 0n;
    if (rest !== '') {
        const rate = /^\s*i([-+]?\d+)$/.exec(rest);
        if (!rate) refuse('FAKETIME ends in something other than " iN"');
        step = BigInt(rate[1]);
    }
    const seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    state.start =
        BigInt(seconds) * NANOSECONDS_PER_SECOND +
        BigInt(milliseconds) * NANOSECONDS_PER_MILLISECOND;
    state.step = step * NANOSECONDS_PER_SECOND;
}

function read_script() {
    let text = process.env.JOKEMSG_CLOCK || '';
    while (text !== '') {
        if (text.startsWith(' ')) {
            text = text.slice(1);
        } else if (text.startsWith('virtual')) {
            state.is_virtual = true;
            text = text.slice(7);
        } else if (text.startsWith('lag ')) {
            [state.lag, text] = parse_seconds(text.slice(4));
            if (state.lag < 0n) refuse('JOKEMSG_CLOCK: a negative lag');
        } else if (text.startsWith('still-monotonic')) {
            state.still_monotonic = true;
            text = text.slice(15);
        } else if (text.startsWith('set ')) {
            if (state.sets.length === MOST_SETS) refuse('JOKEMSG_CLOCK: too many sets');
            const [at, after_at] = parse_seconds(text.slice(4));
            if (!after_at.startsWith(' ')) refuse('JOKEMSG_CLOCK: set AT BY');
            const [by, after_by] = parse_seconds(after_at.slice(1));
            text = after_by;
            if (state.sets.length > 0 && at < state.sets[state.sets.length - 1].at)
                refuse('JOKEMSG_CLOCK: sets out of order');
            state.sets.push({at, by});
        } else {
            refuse('JOKEMSG_CLOCK is not "[virtual] [lag S] [still-monotonic] [set AT BY]..."');
        }
    }
    if (state.step !== 0n && (state.is_virtual || state.sets.length > 0))
        refuse('a stepping clock is neither virtual nor set');
    if (state.lag !== 0n && !state.is_virtual)
        refuse('JOKEMSG_CLOCK: a lag on a clock that is not virtual');
    const log = process.env.JOKEMSG_CLOCK_LOG;
    if (log !== undefined) {
        try {
            state.log = fs.openSync(log, 'w');
        } catch (error) {
            refuse('JOKEMSG_CLOCK_LOG cannot be written');
        }
    }
}

// One line of the log, written at once, so that it is whole however the
// program ends.
function log_event(line) {
    if (state.log !== null) write_sync(state.log, `${line}\n`);
}

function offset_at(passed) {
    let offset = 0n;
    for (const set of state.sets) if (set.at <= passed) offset += set.by;
    return offset;
}

function value_at(clock, passed) {
    if (clock === 'monotonic') return MONOTONIC_START + (state.still_monotonic ? 0n : passed);
    return state.start + passed + offset_at(passed);
}

// Logs the sets that have happened by now, each once.
function log_sets(passed) {
    for (
        ;
        state.sets_logged < state.sets.length && state.sets[state.sets_logged].at <= passed;
        ++state.sets_logged
    ) {
        const set = state.sets[state.sets_logged];
        const after = value_at('realtime', set.at);
        log_event(`set ${set.at} ${after - set.by} ${after}`);
    }
}

function passed_now() {
    if (state.is_virtual) return state.passed;
    const real = real_hrtime();
    if (!state.started) {
        state.started = true;
        state.real_start = real;
    }
    return real - state.real_start;
}

function real_sleep(nanoseconds) {
    real_wait(real_sleeper, 0, 0, Number(nanoseconds) / 1e6);
}

// Lets time pass until the given time since the start.
function pass_until(passed) {
    if (state.step !== 0n) refuse('a sleep on a clock that steps at each reading');
    if (state.is_virtual) {
        if (passed > state.passed) {
            state.passed = passed;
            state.readings_without_sleep = 0;
        }
    } else {
        for (let now = passed_now(); now < passed; now = passed_now()) real_sleep(passed - now);
    }
    log_sets(passed_now());
}

// The first reading is the start exactly, however long node takes to get
// there; the seed depends on it.
function read(clock) {
    let passed = state.step * state.readings++;
    if (state.step === 0n) {
        passed = passed_now();
        if (state.is_virtual && ++state.readings_without_sleep > MOST_READINGS_WITHOUT_SLEEP)
            refuse(
                'the clock is read over and over while no time passes: a pause that does not sleep',
            );
    }
    log_sets(passed);
    const value = value_at(clock, passed);
    log_event(`read ${clock} ${value} ${passed}`);
    if (state.is_virtual && !state.lagged) {
        state.lagged = true;
        state.passed += state.lag;
    }
    return value;
}

function sleep_for(nanoseconds) {
    const before = passed_now();
    pass_until(before + (nanoseconds > 0n ? nanoseconds : 0n));
    log_event(`sleep ${before} ${passed_now()} for ${nanoseconds}`);
}

// Milliseconds, rounded down also before 1970, as Date.now() gives them.
function milliseconds_of(nanoseconds) {
    let milliseconds = nanoseconds / NANOSECONDS_PER_MILLISECOND;
    if (nanoseconds % NANOSECONDS_PER_MILLISECOND < 0n) milliseconds -= 1n;
    return Number(milliseconds);
}

function install() {
    read_faketime();
    read_script();
    const RealDate = Date;
    RealDate.now = () => milliseconds_of(read('realtime'));
    const unfaked = name => () => refuse(`${name} reads a clock that is not faked`);
    globalThis.Date = new Proxy(RealDate, {
        apply: unfaked('Date()'),
        construct: (target, args, new_target) =>
            args.length === 0
                ? refuse('new Date() reads a clock that is not faked')
                : Reflect.construct(target, args, new_target),
    });
    const hrtime = unfaked('process.hrtime()');
    hrtime.bigint = () => read('monotonic');
    process.hrtime = hrtime;
    // Node 18 has performance.now() read-only where it is found, but lets
    // a property of the object's own stand in front of it.
    Object.defineProperty(globalThis.performance, 'now', {
        value: unfaked('performance.now()'),
        configurable: true,
        writable: true,
    });
    // A wait that nothing ever wakes: its timeout, in milliseconds, is a
    // relative sleep, and a value other than the one expected returns at
    // once, as the real one does.
    Atomics.wait = (array, index, value, timeout) => {
        if (Atomics.load(array, index) != value)
            // eslint-disable-line eqeqeq
            return 'not-equal';
        const milliseconds = timeout === undefined ? Infinity : Number(timeout);
        if (!Number.isFinite(milliseconds)) refuse('a wait without end');
        sleep_for(BigInt(Math.round(Math.max(milliseconds, 0) * 1e6)));
        return 'timed-out';
    };
}

if (process.env.FAKETIME !== undefined && is_jokemsg()) install();
// For node/clock_calls.cjs, which makes the calls of the clock's table
// (tests/test_clock_cases.txt) on it, as the native clock's test does.
module.exports = {install};
