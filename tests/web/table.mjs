// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Reads tests/cases.tsv, the command lines every platform runs, for a
// runner in JavaScript, as tests/cases.sh reads it for the shell's. The
// header of the table says how each column is written.
import fs from 'node:fs';

const table = new URL('../cases.tsv', import.meta.url);

// What a row's word stands for: \t, \n, \\ and \xHH stand for a tab, a
// line break, a backslash and a byte, and '' alone is an empty argument.
export function decode_word(word) {
    if (word === "''")
        return Buffer.alloc(0);
    const bytes = [];
    for (let at = 0; at < word.length;) {
        const escape = /^\\(t|n|\\|x([0-9a-fA-F]{2}))/.exec(word.slice(at));
        if (escape === null) {
            bytes.push(...Buffer.from(word[at]));
            at += 1;
        } else {
            bytes.push(escape[2] !== undefined ? parseInt(escape[2], 16)
                : {t: 9, n: 10, '\\': 92}[escape[1]]);
            at += escape[0].length;
        }
    }
    return Buffer.from(bytes);
}

// "2026-12-21 12:34:12.345", in UTC, as milliseconds since 1970; the seed
// is its second within the minute and its millisecond.
function read_clock(text) {
    const part = /^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\.(\d{3})$/.exec(text);
    if (part === null)
        throw new Error(`cases.tsv: no clock "${text}"`);
    const [year, month, day, hour, minute, second, ms] = part.slice(1).map(Number);
    return {clock: Date.UTC(year, month - 1, day, hour, minute, second, ms),
            seed: second * 1000 + ms};
}

const slashes_platforms = ['windows', 'dos'];

// Every row that applies to the platform (linux, windows, dos, web or
// node): its name, clock, seed, what it gives there, and its arguments as
// bytes. A pattern does not choose here: a runner does, for its cases.
export function read_cases(platform) {
    const rows = [];
    for (const line of fs.readFileSync(table, 'utf8').split('\n')) {
        if (line === '' || line.startsWith('#'))
            continue;
        const [name, where, clock_text, gives, slashes, words] = line.split('\t');
        if (words === undefined)
            throw new Error(`cases.tsv: a row of fewer than six columns: ${line}`);
        if (where !== 'all' && !where.split(',').includes(platform))
            continue;
        rows.push({
            name, ...read_clock(clock_text),
            gives: slashes_platforms.includes(platform) && slashes !== '=' ? slashes : gives,
            arguments: words === '' ? [] : words.split(' ').map(decode_word),
        });
    }
    if (rows.length === 0)
        throw new Error(`cases.tsv: no row for ${platform}`);
    return rows;
}
