// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Loaded into node ahead of the jokemsg script (NODE_OPTIONS=--require=
// THIS_FILE) in place of libfaketime, which would fake the clocks that
// node itself reads as well, so that the seed would depend on how often
// it had looked. It reads the part of FAKETIME that the tests use, as
// tests/fake_clock.cpp does:
//   "@YYYY-MM-DD hh:mm:ss[.fff]"     starts the clock there (UTC);
//   "@YYYY-MM-DD hh:mm:ss[.fff] iN"  and then steps it N whole seconds at
//                                    each reading instead of running.
// JOKEMSG_CLOCK_MOVES="AFTER BY[,AFTER BY...]" sets a running clock BY
// seconds forward (or back, when negative) once AFTER real seconds have
// passed since its first reading.
// Only Date.now(), the only clock the script reads, is faked, and only in
// the jokemsg script: npm and npx, which start it, keep the real clock.
'use strict';
const fs = require('fs');
const path = require('path');

function is_jokemsg() {
    try {
        return path.basename(fs.realpathSync(process.argv[1])) === 'jokemsg.js';
    } catch (error) {
        return false;
    }
}

function refuse(why) {
    process.stderr.write(`fake_clock: ${why}\n`);
    process.exit(134);
}

function read_setting(text) {
    const parts = /^@(\d+)-(\d+)-(\d+) (\d+):(\d+):(\d+)(?:\.(\d{3}))?(?: i(\d+))?$/.exec(text);
    if (!parts)
        refuse('FAKETIME is not "@YYYY-MM-DD hh:mm:ss[.fff] [iN]"');
    const [, year, month, day, hour, minute, second, milliseconds, step] = parts.map(Number);
    const moves = (process.env.JOKEMSG_CLOCK_MOVES || '').split(',').filter(Boolean).map(move => {
        const [after, by] = move.trim().split(/\s+/).map(Number);
        if (!Number.isFinite(after) || !Number.isFinite(by))
            refuse('JOKEMSG_CLOCK_MOVES is not "AFTER BY[,AFTER BY...]"');
        return {after: after * 1000, by: by * 1000};
    });
    if (step && moves.length)
        refuse('a stepping clock cannot be moved');
    return {
        start: Date.UTC(year, month - 1, day, hour, minute, second, milliseconds || 0),
        step: (step || 0) * 1000,
        moves,
    };
}

if (process.env.FAKETIME !== undefined && is_jokemsg()) {
    const setting = read_setting(process.env.FAKETIME);
    const real_now = Date.now;
    let readings = 0;
    let real_start = 0;
    Date.now = () => {
        if (setting.step)
            return setting.start + setting.step * readings++;
        // The first reading is the start exactly, however long node takes
        // to get there; the seed depends on it.
        const real = real_now();
        if (readings++ === 0)
            real_start = real;
        const elapsed = real - real_start;
        let moved = 0;
        for (const move of setting.moves)
            if (elapsed >= move.after)
                moved += move.by;
        return setting.start + elapsed + moved;
    };
}
