// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the core prints for a command line, run on the fake platform by
// tests/expected_output.cpp's helper (JOKEMSG_EXPECTED): the page must
// show the same bytes. And a row's claim, judged there, as
// tests/cases.sh judges it: the row's command line prints what the plain
// command line of its kind prints, and that is of the kind.
import {execFileSync} from 'node:child_process';

import {check, failed} from './check.mjs';

const program = process.env.JOKEMSG_EXPECTED;
if (!program)
    throw new Error('JOKEMSG_EXPECTED names no jokemsg_expected (tests/expected_output.cpp)');

const printed = new Map();

// The core's output at the seed for the arguments (text), as text: the
// page decodes the module's bytes as UTF-8.
export function core_output(seed, words) {
    const key = JSON.stringify([seed, words]);
    if (!printed.has(key)) {
        printed.set(key, execFileSync(program, [`--seed=${seed}`, ...words],
                                      {encoding: 'utf8', maxBuffer: 1 << 24}));
    }
    return printed.get(key);
}

// The command line that plainly asks for what a row gives.
export function kind_arguments(gives) {
    const [kind, count] = gives.split(':');
    const kinds = {
        messages: [count], clean: ['--clean', count], usage: ['--help'],
        version: ['--version'], list: ['--list'], 'clean-list': ['--clean', '--list'],
    };
    if (!(kind in kinds) || ((kind === 'messages' || kind === 'clean') && !/^\d+$/.test(count)))
        throw new Error(`cases.tsv: no such answer as ${gives}`);
    return kinds[kind];
}

// Whether the text is of the kind: so many messages of the table, of the
// clean ones for a clean run, or the text asked for.
function of_kind(gives, text) {
    const lines = text.split('\n');
    const [kind, count] = gives.split(':');
    if (kind === 'messages' || kind === 'clean') {
        const listed = new Set(core_output(0, kind === 'clean' ? ['--clean', '--list'] : ['--list'])
            .split('\n'));
        const last = lines.pop();
        return last === '' && lines.length === 2 * Number(count) &&
            lines.every((line, i) => (i % 2 === 0 ? line === '' : listed.has(line)));
    }
    if (kind === 'usage')
        return lines[0].startsWith('Usage: jokemsg ');
    if (kind === 'version') {
        const version = process.env.JOKEMSG_VERSION;
        if (!version)
            throw new Error('JOKEMSG_VERSION gives no version to find in the version text');
        return lines[0] === `jokemsg ${version}`;
    }
    const count_lines = lines.length - 1;
    return kind === 'list' ? count_lines === 238 : count_lines > 0 && count_lines < 238;
}

// Judges a row's claim at its seed; the row's bytes are then the core's.
export function judge_claim(label, row, words) {
    const kind = kind_arguments(row.gives);
    const bytes = core_output(row.seed, words);
    const plain = core_output(row.seed, kind);
    const name = `${label}: the core gives ${row.gives}, as jokemsg ${kind.join(' ')} does`;
    if (bytes === plain && !of_kind(row.gives, bytes))
        failed(name, `output of the kind ${row.gives}`, bytes);
    else
        check(name, plain, bytes);
}
