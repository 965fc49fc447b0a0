// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Loaded into node after the fake clock (NODE_OPTIONS=--require=
// fake_clock.cjs --require=THIS_FILE), it answers the jokemsg script as a
// system that says yes and does nothing would, and counts the writes it
// makes. JOKEMSG_HOSTILE holds any of, separated by spaces:
//   write=0@N       from the Nth write to standard output on, each
//                   writes nothing and answers 0;
//   write=1         each write to standard output takes one byte at most;
//   write=EAGAIN:N  the first N writes to standard output fail with
//                   EAGAIN, as a full output that does not block would;
//                   N may be "all";
//   wait=now        Atomics.wait returns at once, "timed-out", having
//                   slept nothing;
//   clock=NaN@N     from the Nth reading of Date.now() on, it gives NaN.
// JOKEMSG_WRITE_LOG=FILE gets a line for each write to standard output
// or error: "write FD BYTES-ASKED ANSWER", the answer being the count
// written or the error's code.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

function is_jokemsg() {
    try {
        return path.basename(fs.realpathSync(process.argv[1])) === 'jokemsg.js';
    } catch (error) {
        return false;
    }
}

function refuse(why) {
    fs.writeSync(2, `hostile: ${why}\n`);
    process.exit(134);
}

function read_faults(text) {
    const faults = {
        write_nothing_from: Infinity,
        one_byte: false,
        eagain: 0,
        wait_now: false,
        nan_from: Infinity,
    };
    for (const word of text.split(' ').filter(Boolean)) {
        let parts;
        if ((parts = /^write=0@(\d+)$/.exec(word))) faults.write_nothing_from = Number(parts[1]);
        else if (word === 'write=1') faults.one_byte = true;
        else if ((parts = /^write=EAGAIN:(\d+|all)$/.exec(word)))
            faults.eagain = parts[1] === 'all' ? Infinity : Number(parts[1]);
        else if (word === 'wait=now') faults.wait_now = true;
        else if ((parts = /^clock=NaN@(\d+)$/.exec(word))) faults.nan_from = Number(parts[1]);
        else refuse(`JOKEMSG_HOSTILE: no such fault: ${word}`);
    }
    return faults;
}

function install(faults) {
    const write_sync = fs.writeSync;
    const log =
        process.env.JOKEMSG_WRITE_LOG === undefined
            ? null
            : fs.openSync(process.env.JOKEMSG_WRITE_LOG, 'w');
    let writes = 0;
    // Only (descriptor, buffer, offset), the one form the script uses.
    fs.writeSync = (descriptor, buffer, offset = 0, ...rest) => {
        if (rest.length > 0 || (descriptor !== 1 && descriptor !== 2))
            return write_sync(descriptor, buffer, offset, ...rest);
        const asked = buffer.length - offset;
        let answer;
        try {
            if (descriptor !== 1) answer = write_sync(descriptor, buffer, offset);
            else if (++writes <= faults.eagain)
                throw Object.assign(new Error('EAGAIN: resource temporarily unavailable, write'), {
                    errno: -os.constants.errno.EAGAIN,
                    code: 'EAGAIN',
                    syscall: 'write',
                });
            else if (writes >= faults.write_nothing_from) answer = 0;
            else
                answer = write_sync(
                    descriptor,
                    buffer,
                    offset,
                    faults.one_byte ? Math.min(asked, 1) : asked,
                );
        } catch (error) {
            if (log !== null) write_sync(log, `write ${descriptor} ${asked} ${error.code}\n`);
            throw error;
        }
        if (log !== null) write_sync(log, `write ${descriptor} ${asked} ${answer}\n`);
        return answer;
    };
    if (faults.wait_now) Atomics.wait = () => 'timed-out';
    const clock_now = Date.now;
    let readings = 0;
    Date.now = () => {
        const now = clock_now();
        return ++readings >= faults.nan_from ? NaN : now;
    };
}

if (is_jokemsg()) install(read_faults(process.env.JOKEMSG_HOSTILE || ''));
