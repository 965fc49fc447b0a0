// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The installed command and npx from the tarball, to the exact bytes on a
// clock that steps 11 seconds at each reading, so that no pause waits.
// (tests/end_to_end_test.sh runs the console suite's every case on the
// installed command as well.) The texts are those the native program
// prints from the same clocks.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const {setting, run_at, messages, project_version} = require('./run.js');

const command = setting('JOKEMSG_COMMAND');
// npx, or the command line that starts it when the Node under test is
// older than its npm accepts; the Node on the PATH runs the command.
const [npx, ...npx_first] = (process.env.JOKEMSG_NPX || 'npx').split(' ');
const tarball = setting('JOKEMSG_TARBALL');

const from_12345 = [
    'You have just won a walk on part in the program Fantasy Island',
    'that was a tangential remark',
    'Bring me a buffer - I want to be sick',
];
const seed_12345 = messages(...from_12345);
const seed_9601 = messages(
    'Killed\t1\t(/etc/init)',
    'ontology recapitulates phylogeny',
    'your answer is merely incorrect');

// name, clock, arguments, expected output
const cases = [
    ['3 from seed 12345', '@2026-12-21 12:34:12.345 i11', ['3'], seed_12345],
    ['tabs are printed as tabs', '@2026-12-21 12:34:09.601 i11', ['3'], seed_9601],
    ['no argument is one message', '@2026-12-21 12:34:12.345 i11', [], messages(from_12345[0])],
    ['after 2038', '@2040-06-01 10:20:12.345 i11', ['3'], seed_12345],
    ['in 2106', '@2106-03-01 10:20:12.345 i11', ['3'], seed_12345],
    ['a count read by the rule', '@2026-12-21 12:34:12.345 i11', ['\t +3xyz', '9'], seed_12345],
    ['65539 wraps to 3', '@2026-12-21 12:34:12.345 i11', ['65539'], seed_12345],
    ['letters print nothing', '@2026-12-21 12:34:12.345 i11', ['abc'], ''],
    ['/? is a count here, as on Linux', '@2026-12-21 12:34:12.345 i11', ['/?'], ''],
    // Seed 34264's first five values pick messages a clean run leaves out.
    ['--clean 3 draws again', '@2026-12-21 12:34:34.264 i11', ['--clean', '3'], messages(
        'Quota controlled has terminated itself',
        'there are no correct responses to this question',
        'Message from operator (tty06)  HELP!!!')],
    ['--clean alone is one message', '@2026-12-21 12:34:34.264 i11', ['--clean'],
        messages('Quota controlled has terminated itself')],
    ['/C is a count here, as on Linux', '@2026-12-21 12:34:34.264 i11', ['/C', '3'], ''],
];

for (const [name, time, args, expected] of cases) {
    test(`jokemsg: ${name}`, () => {
        const result = run_at(time, command, args);
        assert.equal(result.stdout.toString('latin1'), expected);
        assert.equal(result.stderr.toString(), '');
        assert.equal(result.status, 0);
    });
}

test('jokemsg -1: its first messages, until the reader has had enough', () => {
    const result = run_at('@2026-12-21 12:34:12.345 i11', 'bash',
        ['-c', '"$0" -1 | head -n 6; echo "status ${PIPESTATUS[0]}"', command]);
    assert.equal(result.stdout.toString('latin1'), seed_12345 + 'status 141\n');
    assert.equal(result.stderr.toString(), '');
});

test('--version and --help go to standard output, status 0', () => {
    const version = run_at('@2026-12-21 12:34:12.345 i11', command, ['--version']);
    assert.equal(version.stdout.toString().split('\n')[0], `jokemsg ${project_version}`);
    assert.equal(version.status, 0);
    const help = run_at('@2026-12-21 12:34:12.345 i11', command, ['--help']);
    assert.match(help.stdout.toString(), /^Usage: jokemsg \[--clean\] \[COUNT\]\n[^]*jokemsg\(6\)[^]*\n$/);
    assert.equal(help.status, 0);
});

test('npx from the tarball', () => {
    const cache = fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-npx-'));
    try {
        // As a user would type it: npx takes a path that starts with "/"
        // for a command, and one with a single "/" for a GitHub project.
        const folder = path.dirname(path.dirname(tarball));
        const typed = `./${path.relative(folder, tarball)}`;
        const result = run_at('@2026-12-21 12:34:12.345 i11', npx,
            [...npx_first, '--yes', '--offline', '--cache', cache, typed, '3'],
            {cwd: folder});
        assert.equal(result.stderr.toString(), '');
        assert.equal(result.stdout.toString('latin1'), seed_12345);
        assert.equal(result.status, 0);
    } finally {
        fs.rmSync(cache, {recursive: true, force: true});
    }
});
