// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The installed command and npx from the tarball, to the exact bytes on a
// clock that steps 11 seconds at each reading, so that no pause waits: what
// only Node's package shows. The command lines of every platform, from
// tests/cases.tsv, run on the installed command in
// tests/end_to_end_test.sh. The texts are those the core prints from the
// same clocks.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const {setting, run_at, core_prints} = require('./run.js');

const command = setting('JOKEMSG_COMMAND');
// npx, or the command line that starts it when the Node under test is
// older than its npm accepts; the Node on the PATH runs the command.
const [npx, ...npx_first] = (process.env.JOKEMSG_NPX || 'npx').split(' ');
const tarball = setting('JOKEMSG_TARBALL');

const seed_12345 = core_prints('--seed=12345', '3');

test('jokemsg -1: its first messages, until the reader has had enough', () => {
    const result = run_at('@2026-12-21 12:34:12.345 i11', 'bash', [
        '-c',
        '"$0" -1 | head -n 6; echo "status ${PIPESTATUS[0]}"',
        command,
    ]);
    assert.equal(result.stdout.toString('latin1'), seed_12345 + 'status 141\n');
    assert.equal(result.stderr.toString(), '');
});

test('npx from the tarball', () => {
    const cache = fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-npx-'));
    try {
        // As a user would type it: npx takes a path that starts with "/"
        // for a command, and one with a single "/" for a GitHub project.
        const folder = path.dirname(path.dirname(tarball));
        const typed = `./${path.relative(folder, tarball)}`;
        const result = run_at(
            '@2026-12-21 12:34:12.345 i11',
            npx,
            [...npx_first, '--yes', '--offline', '--cache', cache, typed, '3'],
            {cwd: folder},
        );
        assert.equal(result.stderr.toString(), '');
        assert.equal(result.stdout.toString('latin1'), seed_12345);
        assert.equal(result.status, 0);
    } finally {
        fs.rmSync(cache, {recursive: true, force: true});
    }
});
