#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Node's platform for the WebAssembly build (web/platform_web.cpp): the
// page's module, answered from a terminal. The run blocks in its pauses
// instead of unwinding, so asyncify is never started.
'use strict';
const fs = require('fs');
const path = require('path');
const util = require('util');

// A pause sleeps in slices: Date.now() follows the system clock when it is
// set, Atomics.wait counts elapsed time, and the pause must end at the
// first reading at or past its target either way.
const SLICE_MS = 1000;
// A wait that ends before half its time has passed on the monotonic clock
// (and, in a pause, on the realtime clock too) woke early; the other half leaves room for systems whose waits count in
// ticks of their own. Node has no other sleep to fall back to that does
// not start a process, so a few early wake-ups in a row end the run rather
// than let it spin.
const MOST_EARLY_WAKE_UPS = 5;
// A full output that another process made non-blocking is tried again
// after a wait that doubles up to its longest: Node has no synchronous
// poll, so no more than 20 tries a second once the wait lasts, and the
// first within a millisecond.
const FIRST_RETRY_MS = 1;
const LONGEST_RETRY_MS = 50;
const STDOUT = 1;
const STDERR = 2;
// The range of a Date: a reading outside it is no time at all.
const LATEST_MS = 8.64e15;

const sleeper = new Int32Array(new SharedArrayBuffer(4));
let exports_ = null;
let early_wake_ups = 0;

// The line goes out as the messages do; where it cannot, the status
// still tells.
function fail(what, reason) {
    write_all(STDERR, Buffer.from(`jokemsg: ${what}: ${reason}\n`), () => {});
    process.exit(1);
}

// How long a wait slept by the monotonic clock, in nanoseconds.
function wait_ms(milliseconds) {
    const before = process.hrtime.bigint();
    Atomics.wait(sleeper, 0, 0, milliseconds);
    return process.hrtime.bigint() - before;
}

// Nothing, or why the waits do not sleep: takes one wait that woke early,
// or, with a slept of null, one that did not.
function wake_up(milliseconds, slept) {
    if (slept === null) {
        early_wake_ups = 0;
        return null;
    }
    if (++early_wake_ups < MOST_EARLY_WAKE_UPS) return null;
    return (
        `Atomics.wait returned early ${early_wake_ups} times in a row ` +
        `(the last after ${slept} ns of ${milliseconds} ms)`
    );
}

function slept_enough(slept, milliseconds) {
    return slept * 2n >= BigInt(milliseconds) * 1000000n;
}

// Nothing, or why the wait does not sleep.
function sleep_ms(milliseconds) {
    const slept = wait_ms(milliseconds);
    return wake_up(milliseconds, slept_enough(slept, milliseconds) ? null : slept);
}

// The pause's last wait, when it came back short by the monotonic clock
// ({from, milliseconds, slept}): it woke early only if the realtime clock,
// as the pause reads it before its next wait, shows it too. A monotonic
// clock that stands still or runs back, as a hypervisor's may, makes a
// full wait look short by it alone.
let short_wait = null;

// Sleeps toward the target, a slice at most, from the reading NOW.
function pause_slice(target_ms, now) {
    if (short_wait !== null) {
        const {from, milliseconds, slept} = short_wait;
        short_wait = null;
        const refused = wake_up(milliseconds, now - from >= milliseconds / 2 ? null : slept);
        if (refused) fail('cannot sleep', refused);
    }
    const left = target_ms - now;
    if (!(left > 0)) return;
    const milliseconds = Math.min(left, SLICE_MS);
    const slept = wait_ms(milliseconds);
    if (slept_enough(slept, milliseconds)) wake_up(milliseconds, null);
    else short_wait = {from: now, milliseconds, slept};
}

function read_clock() {
    const now = Date.now();
    if (typeof now !== 'number' || !(Math.abs(now) <= LATEST_MS))
        fail('cannot read the clock', `Date.now() gave ${String(now)}, not a time`);
    return now;
}

function text_at(address) {
    const bytes = new Uint8Array(exports_.memory.buffer, address);
    return Buffer.from(bytes.subarray(0, bytes.indexOf(0)));
}

// The module makes room for the arguments, of any length, as it does for
// the page's field: one room, each ending in its NUL, so that memory grows
// once however many there are; their addresses, in order. Growing its
// memory leaves the buffer of before behind.
function place_arguments(words) {
    const texts = words.map(word => Buffer.from(`${word}\0`));
    let address = exports_.argument_room(texts.reduce((size, text) => size + text.length, 0));
    return texts.map(text => {
        new Uint8Array(exports_.memory.buffer, address, text.length).set(text);
        address += text.length;
        return address - text.length;
    });
}

// Says why as the C library words it, which libuv does in lower case.
function system_reason(error) {
    const known = util.getSystemErrorMap().get(error.errno);
    if (!known) return error.errno === undefined ? error.message : `error ${-error.errno}`;
    return known[1].charAt(0).toUpperCase() + known[1].slice(1);
}

// All of the bytes, whatever part of them each write takes, or ON_ERROR
// with what failed and why. A descriptor that another process made
// non-blocking and that is full is waited on, as a blocking one would be,
// so nothing is lost or reordered.
function write_all(descriptor, bytes, on_error) {
    let retry_ms = FIRST_RETRY_MS;
    for (let done = 0; done < bytes.length;) {
        let wrote;
        try {
            wrote = fs.writeSync(descriptor, bytes, done);
        } catch (error) {
            if (error.code !== 'EAGAIN') return on_error('write error', system_reason(error));
            const refused = sleep_ms(retry_ms);
            if (refused) return on_error('cannot sleep', refused);
            retry_ms = Math.min(retry_ms * 2, LONGEST_RETRY_MS);
            continue;
        }
        // A write that takes nothing would be tried again for ever.
        if (!(wrote > 0))
            return on_error(
                'write error',
                `nothing was written (${wrote} of ${bytes.length - done} bytes)`,
            );
        done += wrote;
        retry_ms = FIRST_RETRY_MS;
    }
}

// One write, unless the system takes part of it or the output is full.
// Node gives a closed standard output /dev/null, opened for reading and
// writing, before any script runs, as a daemon's standard output is
// opened: nothing tells the two apart, and the daemon's must be written.
function write_out(bytes) {
    write_all(STDOUT, bytes, fail);
}

const line_break = Buffer.from('\n');

const imports = {
    page: {
        clock: read_clock,
        // Node cannot tell whether input is waiting without taking it, and
        // the answer is only asked for, never used.
        key_pressed: () => false,
        write: text => write_out(Buffer.concat([line_break, text_at(text), line_break])),
        print: text => write_out(text_at(text)),
        sleep: target_ms => pause_slice(target_ms, read_clock()),
    },
};

// Whether the process that started node ignores SIGPIPE (a shell's
// trap '' PIPE), as its children then do: node ignores it before any
// script runs, whatever it was given. Node itself starts its children
// with every signal at its default, so a parent that is node passes on
// nothing. Only Linux shows another process's signals; elsewhere, none.
function parent_ignores_sigpipe() {
    const SIGPIPE_BIT = 1n << 12n;
    try {
        const status = fs.readFileSync(`/proc/${process.ppid}/status`, 'latin1');
        const ignored = BigInt(`0x${/^SigIgn:\s*([0-9a-f]+)$/m.exec(status)[1]}`);
        const parent = fs.readlinkSync(`/proc/${process.ppid}/exe`);
        return (ignored & SIGPIPE_BIT) !== 0n && parent !== fs.realpathSync(process.execPath);
    } catch (error) {
        return false;
    }
}

// A reader that has gone ends the run at once, quietly, by SIGPIPE, as
// other programs do, unless the signal was ignored where the run was
// started: then the write fails, and says so. Dropping a handler puts
// the default back; Windows has no such signal, and refuses the handler.
if (!parent_ignores_sigpipe()) {
    const ignore = () => {};
    try {
        process.on('SIGPIPE', ignore);
        process.off('SIGPIPE', ignore);
    } catch (error) {
        // Nothing to put back.
    }
}

const module_ = new WebAssembly.Module(fs.readFileSync(path.join(__dirname, 'jokemsg.wasm')));
exports_ = new WebAssembly.Instance(module_, imports).exports;
// The module takes one argument and a mode; "1" asks for what none does.
// Which arguments ask for a clean run, wherever they stand, is the
// module's to say, as it is a native program's; the first of the others
// holds the count. Node hands arguments over as text, but a byte it
// cannot decode stands where no count can begin, and none follows a
// count's digits.
const addresses = place_arguments(process.argv.slice(2));
const is_clean = address => exports_.clean_option(address) !== 0;
const clean = addresses.some(is_clean);
const first = addresses.find(address => !is_clean(address));
process.exitCode = exports_.run(
    first !== undefined ? first : place_arguments(['1'])[0],
    clean ? 1 : 0,
);
