#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Node's platform for the WebAssembly build (web/platform_web.cpp): the
// page's module, answered from a terminal. The run blocks in its pauses
// instead of unwinding, so asyncify is never started.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const util = require('util');

// A pause sleeps in slices: Date.now() follows the system clock when it is
// set, Atomics.wait counts elapsed time, and the pause must end at the
// first reading at or past its target either way.
const SLICE_MS = 1000;
// Where a full pipe that is not blocking is tried again.
const RETRY_MS = 10;
const STDOUT = 1;

const sleeper = new Int32Array(new SharedArrayBuffer(4));
let exports_ = null;

function sleep_ms(milliseconds) {
    Atomics.wait(sleeper, 0, 0, milliseconds);
}

function text_at(address) {
    const bytes = new Uint8Array(exports_.memory.buffer, address);
    return Buffer.from(bytes.subarray(0, bytes.indexOf(0)));
}

// The module makes room for the argument, of any length, as it does for
// the page's field; growing its memory leaves the buffer of before behind.
function place_argument(text) {
    const bytes = Buffer.from(text);
    const address = exports_.argument_room(bytes.length);
    new Uint8Array(exports_.memory.buffer, address, bytes.length).set(bytes);
    return address;
}

// Node gives a closed standard output /dev/null, opened for reading and
// writing, before any script runs; a shell's >/dev/null opens it for
// writing only. Only Linux shows how a descriptor was opened.
function stdout_was_closed() {
    try {
        const info = fs.readFileSync('/proc/self/fdinfo/1', 'latin1');
        const flags = parseInt(/^flags:\s*([0-7]+)$/m.exec(info)[1], 8);
        return (flags & 3) === 2 && fs.readlinkSync('/proc/self/fd/1') === '/dev/null';
    } catch (error) {
        return false;
    }
}

// Says why as the C library words it, which libuv does in lower case.
function fail_write(errno) {
    const known = util.getSystemErrorMap().get(errno);
    const text = known ? known[1] : `error ${-errno}`;
    const reason = text.charAt(0).toUpperCase() + text.slice(1);
    fs.writeSync(2, `jokemsg: write error: ${reason}\n`);
    process.exit(1);
}

let checked_stdout = false;

// One write, unless the system takes part of it or a pipe that another
// process made non-blocking is full: nothing is lost or reordered when the
// run is interrupted.
function write_out(bytes) {
    if (!checked_stdout) {
        checked_stdout = true;
        if (stdout_was_closed())
            fail_write(-os.constants.errno.EBADF);
    }
    for (let done = 0; done < bytes.length;) {
        try {
            done += fs.writeSync(STDOUT, bytes, done);
        } catch (error) {
            if (error.code !== 'EAGAIN')
                fail_write(error.errno);
            sleep_ms(RETRY_MS);
        }
    }
}

const line_break = Buffer.from('\n');

const imports = {
    page: {
        clock: () => Date.now(),
        // Node cannot tell whether input is waiting without taking it, and
        // the answer is only asked for, never used.
        key_pressed: () => false,
        write: text => write_out(Buffer.concat([line_break, text_at(text), line_break])),
        print: text => write_out(text_at(text)),
        sleep: target_ms => {
            const left = target_ms - Date.now();
            if (left > 0)
                sleep_ms(Math.min(left, SLICE_MS));
        },
    },
};

// Node ignores SIGPIPE, so a reader that has gone would make every write
// fail; dropping a handler puts the default back, and the run ends at
// once, quietly, as other programs do. Windows has no such signal, and
// refuses the handler.
const ignore = () => {};
try {
    process.on('SIGPIPE', ignore);
    process.off('SIGPIPE', ignore);
} catch (error) {
    // Nothing to put back.
}

const module_ = new WebAssembly.Module(fs.readFileSync(path.join(__dirname, 'jokemsg.wasm')));
exports_ = new WebAssembly.Instance(module_, imports).exports;
// The module takes one argument and a mode; "1" asks for what none does.
// Whether the first argument asks for a clean run is the module's to say,
// as it is a native program's. Node hands arguments over as text, but a
// byte it cannot decode stands where no count can begin, and none follows
// a count's digits.
let words = process.argv.slice(2);
const clean = words.length > 0 && exports_.clean_option(place_argument(words[0])) !== 0;
if (clean)
    words = words.slice(1);
const argument = words.length > 0 ? words[0] : '1';
process.exitCode = exports_.run(place_argument(argument), clean ? 1 : 0);
