// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT
//
// Runs DOSBox-X, the WebAssembly build of the emulators package, headless
// in Node on one folder, and returns when DOS has written a given line to
// standard output.
//   node run_dosbox_x.js FOLDER [--until=LINE] [--keys=KEY...]
//       [--limit=SECONDS]
// FOLDER/dosbox.conf is the configuration, whose [autoexec] runs; the
// files under FOLDER/c make up the folder it runs in, and the files it
// holds at the end are copied back there. The run ends when DOS writes the
// line LINE (default RUN-END). KEYS (names separated by spaces: a letter,
// a digit, space, enter, ctrl-c or ctrl-break) are typed 300 ms after the
// first line the program writes after the line RUN-START.
// Leaves in FOLDER: stdout.txt, what DOS wrote to standard output (even
// redirected; never standard error); events.txt, the milliseconds since
// RUN-START at which the first line came, each key was pressed, the keys
// were typed, RUN-END came and LINE came; emulator.txt, the emulator's warnings and
// errors.
// Exits 0 when LINE came; 3 at the time limit, after writing the screen's
// text, read from the emulator's picture, to FOLDER/screen-at-limit.txt;
// 4 when the emulator itself crashed; 2 on a usage error.
'use strict';
const fs = require('fs');
const path = require('path');

const [folder, ...options] = process.argv.slice(2);
let until = 'RUN-END';
let keys = [];
let limit = 90;
for (const option of options) {
    const [name, value] = option.split(/=(.*)/s);
    if (name === '--until') until = value;
    else if (name === '--keys') keys = value.split(' ').filter(k => k);
    else if (name === '--limit') limit = Number(value);
    else usage(`unknown option ${option}`);
}
if (!folder) usage('no folder');

function usage(why) {
    process.stderr.write(`run_dosbox_x.js: ${why}\n`);
    process.exit(2);
}

// The package's key codes, which are GLFW's: letters and digits are their
// ASCII capitals.
const LEFT_CTRL = 341;
const KEY_CODES = {
    space: 32,
    enter: 257,
    'ctrl-c': [LEFT_CTRL, 67],
    'ctrl-break': [LEFT_CTRL, 284],
};
function key_codes(name) {
    if (/^[A-Z0-9]$/.test(name)) return [name.charCodeAt(0)];
    if (!(name in KEY_CODES)) usage(`unknown key ${name}`);
    return [].concat(KEY_CODES[name]);
}
const typed = keys.map(key_codes);

const events = [];
let started = null;
function note(event) {
    const at = started === null ? 0 : Date.now() - started;
    events.push(`${at} ${event}`);
}
function write(name, text) {
    fs.writeFileSync(path.join(folder, name), text);
}

// Each key is held for 40 ms and let go for 40 ms: keys sent together
// may reach the emulated keyboard in any order.
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
async function type(ci) {
    for (const [i, codes] of typed.entries()) {
        note(`pressed ${keys[i]}`);
        for (const code of codes) ci.sendKeyEvent(code, true);
        await sleep(40);
        for (const code of [...codes].reverse()) ci.sendKeyEvent(code, false);
        await sleep(40);
    }
    note('keys typed');
}

// Every file under dir, as the package takes them: a Node Buffer is a view
// of a larger pool, which the package would write whole.
function files_under(dir, prefix = '') {
    return fs.readdirSync(dir, {withFileTypes: true}).flatMap(entry => {
        const name = prefix + entry.name;
        const full = path.join(dir, entry.name);
        if (entry.isDirectory()) return files_under(full, name + '/');
        return [{path: name, contents: new Uint8Array(fs.readFileSync(full))}];
    });
}

async function fetch_files(ci, node, prefix = '') {
    for (const child of node.nodes || []) {
        const name = prefix + child.name;
        if (child.nodes) {
            fs.mkdirSync(path.join(folder, 'c', name), {recursive: true});
            await fetch_files(ci, child, name + '/');
        } else {
            fs.writeFileSync(path.join(folder, 'c', name), await ci.fsReadFile(name));
        }
    }
}

// The text screen, matched cell by cell against the font SCREEN.COM left
// in FONT.BIN: in each cell the pixels that differ from its background
// colour form the character's glyph. The cursor fills the last two rows
// of its cell, so a cell that matches nothing is tried without them.
function screen_text(frame, width, height, font) {
    const columns = 80,
        rows = 25;
    const cell_width = width / columns,
        cell_height = height / rows;
    const glyphs = new Map(),
        tops = new Map();
    for (let code = 255; code >= 0; --code) {
        const glyph = font.subarray(code * 16, code * 16 + 16);
        glyphs.set(glyph.join(), code);
        tops.set(glyph.subarray(0, 14).join(), code);
    }
    const lines = [];
    for (let row = 0; row < rows; ++row) {
        let line = '';
        for (let column = 0; column < columns; ++column) {
            const pixel = (x, y) => {
                const at = 3 * ((row * cell_height + y) * width + column * cell_width + x);
                return (frame[at] << 16) | (frame[at + 1] << 8) | frame[at + 2];
            };
            const background = pixel(cell_width - 1, cell_height - 1);
            const bits = [];
            for (let y = 0; y < 16; ++y) {
                let bit_row = 0;
                for (let x = 0; x < 8; ++x)
                    if (pixel(x, (y * cell_height) / 16) !== background) bit_row |= 0x80 >> x;
                bits.push(bit_row);
            }
            let code = glyphs.get(bits.join());
            if (code === undefined) code = tops.get(bits.slice(0, 14).join());
            line +=
                code === undefined
                    ? '?'
                    : code >= 0x20 && code < 0x7f
                      ? String.fromCharCode(code)
                      : code === 0
                        ? ' '
                        : '#';
        }
        lines.push(line.trimEnd());
    }
    return lines.join('\n') + '\n';
}

async function main() {
    require(path.join(__dirname, 'node_modules', 'emulators'));
    const emulators = globalThis.emulators;
    emulators.pathPrefix = path.join(__dirname, 'node_modules', 'emulators', 'dist') + '/';
    const dosboxConf = fs.readFileSync(path.join(folder, 'dosbox.conf'), 'utf8');
    const ci = await emulators.dosboxXNode([
        {dosboxConf, jsdosConf: {version: '8'}},
        ...files_under(path.join(folder, 'c')),
    ]);

    let frame = null,
        width = 0,
        height = 0;
    ci.events().onFrameSize((w, h) => {
        width = w;
        height = h;
    });
    ci.events().onFrame(rgb => {
        frame = rgb;
    });
    // A program that runs wild can make the emulator say the same thing
    // millions of times: each text is kept once, with its count.
    const warnings = new Map();
    ci.events().onMessage((type, ...args) => {
        if (type === 'log') return;
        const text = `${type}: ${args.join(' ')}`;
        if (warnings.has(text) || warnings.size < 50)
            warnings.set(text, (warnings.get(text) || 0) + 1);
    });

    let stdout = '',
        line = '',
        program_wrote = false;
    const finished = new Promise(resolve => {
        ci.events().onStdout(text => {
            stdout += text;
            for (const c of text) {
                if (c !== '\n') {
                    line += c;
                    continue;
                }
                const whole = line.replace(/\r$/, '');
                line = '';
                if (whole === 'RUN-START') {
                    started = Date.now();
                    continue;
                }
                if (whole === 'RUN-END') note('RUN-END');
                if (started !== null && !program_wrote && whole !== '') {
                    program_wrote = true;
                    note('first line');
                    if (typed.length) setTimeout(() => type(ci), 300);
                }
                if (whole === until) {
                    if (until !== 'RUN-END') note(until);
                    resolve(true);
                }
            }
        });
        setTimeout(() => resolve(false), limit * 1000);
    });
    const done = await finished;
    write('stdout.txt', stdout);
    write('events.txt', events.join('\n') + '\n');
    write(
        'emulator.txt',
        [...warnings]
            .map(([text, count]) => `${text}${count > 1 ? ` (${count} times)` : ''}\n`)
            .join(''),
    );
    if (!done) {
        let text = '(no picture of the screen)\n';
        try {
            const font = await ci.fsReadFile('FONT.BIN');
            if (frame) text = screen_text(frame, width, height, font);
        } catch (error) {
            text = `(no font to read the screen with: ${error.message})\n`;
        }
        write('screen-at-limit.txt', text);
        process.exit(3);
    }
    await fetch_files(ci, await ci.fsTree());
    await ci.exit();
    process.exit(0);
}

// The emulator's WebAssembly now and then traps: it calls through a null
// function pointer as DOS closes a program's files, or reaches an
// unreachable in its console driver as the shell echoes after a break.
// That ends the run, but says nothing about the program; the log names the
// function the trap was in. Anything else is a failure of the run.
function crashed(error) {
    const text = String((error && error.stack) || error);
    const own = error instanceof WebAssembly.RuntimeError;
    const where = own ? ` (in ${trapped_in(text)})` : '';
    process.stderr.write(`${own ? 'emulator crashed' + where : 'failed'}: ${text}\n`);
    process.exit(own ? 4 : 1);
}

// The name of the innermost function of a WebAssembly stack, from the
// symbols the emulator's package ships beside its module.
function trapped_in(stack) {
    const frame = /wasm-function\[(\d+)\]/.exec(stack);
    if (!frame) return 'an unknown function';
    try {
        const symbols = fs.readFileSync(
            path.join(__dirname, 'node_modules', 'emulators', 'dist', 'wdosbox-x.js.symbols'),
            'utf8',
        );
        const line = symbols.split('\n').find(l => l.startsWith(frame[1] + ':'));
        if (line) return line.slice(frame[1].length + 1);
    } catch (error) {
        // The index alone still tells one trap from another.
    }
    return `function ${frame[1]}`;
}
process.on('uncaughtException', crashed);
process.on('unhandledRejection', crashed);
main().catch(crashed);
