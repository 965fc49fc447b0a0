// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The packed tarball and what npm install -g made of it.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const zlib = require('zlib');
const {setting, repository, project_version} = require('./run.js');

// The members of a ustar archive: name, mode, owner, time and contents.
function members(tarball) {
    const archive = zlib.gunzipSync(fs.readFileSync(tarball));
    const field = (header, at, length) =>
        header
            .subarray(at, at + length)
            .toString('latin1')
            .replace(/\0.*$/s, '');
    const found = [];
    for (let at = 0; at + 512 <= archive.length && archive[at] !== 0;) {
        const header = archive.subarray(at, at + 512);
        const size = parseInt(field(header, 124, 12), 8);
        const prefix = field(header, 345, 155);
        found.push({
            name: (prefix ? prefix + '/' : '') + field(header, 0, 100),
            type: field(header, 156, 1),
            mode: parseInt(field(header, 100, 8), 8),
            owner: [108, 116, 265, 297].map(at => field(header, at, at < 200 ? 8 : 32)),
            mtime: parseInt(field(header, 136, 12), 8),
            data: archive.subarray(at + 512, at + 512 + size),
        });
        at += 512 + Math.ceil(size / 512) * 512;
    }
    return found;
}

const tarball = setting('JOKEMSG_TARBALL');
const contents = new Map(members(tarball).map(member => [member.name, member]));
const manifest = JSON.parse(contents.get('package/package.json').data);

test('the tarball holds the program, its module, README, LICENSE and manual page', () => {
    assert.equal(path.basename(tarball), `jokemsg-${project_version}.tgz`);
    assert.deepEqual([...contents.keys()].sort(), [
        'package/LICENSE',
        'package/README.md',
        'package/jokemsg.6',
        'package/jokemsg.js',
        'package/jokemsg.wasm',
        'package/package.json',
    ]);
    const source = {
        'package/LICENSE': 'LICENSE',
        'package/README.md': 'node/README.md',
        'package/jokemsg.js': 'node/jokemsg.js',
    };
    for (const [name, file] of Object.entries(source))
        assert.ok(
            contents.get(name).data.equals(fs.readFileSync(path.join(repository, file))),
            name,
        );
    // The manual page has its version's date from NEWS.
    const read = file => fs.readFileSync(path.join(repository, file), 'utf8');
    const heading = `jokemsg ${project_version}, `;
    const dated = read('NEWS')
        .split('\n')
        .find(line => line.startsWith(heading));
    assert.ok(dated, `NEWS has an entry for ${project_version}`);
    assert.equal(
        contents.get('package/jokemsg.6').data.toString(),
        read('man/jokemsg.6').replace(
            '\n.TH JOKEMSG 6 DATE ',
            `\n.TH JOKEMSG 6 ${dated.slice(heading.length)} `,
        ),
    );
    // The repository's package.json has no version: the build puts the
    // project's after the name, and changes nothing else.
    const named = '  "name": "jokemsg",\n';
    assert.equal(
        contents.get('package/package.json').data.toString(),
        fs
            .readFileSync(path.join(repository, 'node', 'package.json'), 'utf8')
            .replace(named, `${named}  "version": "${project_version}",\n`),
    );
});

// The same bytes from any build: nothing of this machine, the time or the
// umask of the build reaches the members.
test('every member is a plain file with fixed modes, owner and time', () => {
    const times = new Set();
    for (const member of contents.values()) {
        assert.equal(member.type, '0', member.name);
        assert.equal(
            member.mode,
            member.name === 'package/jokemsg.js' ? 0o755 : 0o644,
            member.name,
        );
        // No owner at all, by number or by name.
        assert.deepEqual(member.owner, ['', '', '', ''], member.name);
        times.add(member.mtime);
    }
    assert.equal(times.size, 1);
    assert.ok([...times][0] * 1000 < fs.statSync(path.join(repository, 'CMakeLists.txt')).mtimeMs);
});

test('the module is the one the page runs', () => {
    const page_script = fs.readFileSync(setting('JOKEMSG_PAGE_SCRIPT'), 'utf8');
    const encoded = /var jokemsg_module = '([A-Za-z0-9+/=]+)';/.exec(page_script)[1];
    assert.ok(contents.get('package/jokemsg.wasm').data.equals(Buffer.from(encoded, 'base64')));
});

test('package.json: the project version, the command, the manual, and no dependencies', () => {
    assert.equal(manifest.name, 'jokemsg');
    assert.equal(manifest.version, project_version);
    assert.equal(manifest.license, 'MIT');
    assert.deepEqual(manifest.bin, {jokemsg: 'jokemsg.js'});
    assert.deepEqual(manifest.man, ['jokemsg.6']);
    for (const field of [
        'dependencies',
        'devDependencies',
        'peerDependencies',
        'optionalDependencies',
        'bundleDependencies',
        'bundledDependencies',
        'scripts',
    ])
        assert.equal(manifest[field], undefined, field);
});

// engines names the oldest Node the suite runs on; each run checks that
// its Node is not older.
test('engines: the Node running the tests is one the package accepts', () => {
    const oldest = /^>=(\d+)$/.exec(manifest.engines.node);
    assert.ok(oldest, manifest.engines.node);
    assert.ok(Number(process.versions.node.split('.')[0]) >= Number(oldest[1]));
});

test('npm install -g put the command on the path and the manual page beside it', () => {
    const prefix = setting('JOKEMSG_PREFIX');
    const installed = path.join(prefix, 'lib', 'node_modules', 'jokemsg');
    assert.equal(
        fs.realpathSync(path.join(prefix, 'bin', 'jokemsg')),
        fs.realpathSync(path.join(installed, 'jokemsg.js')),
    );
    fs.accessSync(path.join(prefix, 'bin', 'jokemsg'), fs.constants.X_OK);
    assert.ok(
        fs
            .readFileSync(path.join(prefix, 'share', 'man', 'man6', 'jokemsg.6'))
            .equals(contents.get('package/jokemsg.6').data),
    );
    assert.deepEqual(fs.readdirSync(path.join(installed)).sort(), [
        'LICENSE',
        'README.md',
        'jokemsg.6',
        'jokemsg.js',
        'jokemsg.wasm',
        'package.json',
    ]);
});
