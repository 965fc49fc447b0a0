// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The rows of tests/cases.tsv, the command lines every platform runs, as
// the core's helper reads and judges them (jokemsg_expected --cases,
// tests/case_lines.h): one JSON object a line, each row's bytes as hex.
import {spawnSync} from 'node:child_process';
import {fileURLToPath} from 'node:url';

import {core_program} from './core.mjs';

const table = fileURLToPath(new URL('../cases.tsv', import.meta.url));
const read = new Map();

const bytes = hex => Buffer.from(hex, 'hex');

// Every row that applies to the platform (one of those the table's header
// names): its name, clock (milliseconds since 1970), seed, what it gives
// there (count: how many messages, null for a text), its claim, its
// arguments as bytes and the text it must print; and any row whose claim
// fails, with its problem. errors holds what the helper could not read.
export function read_cases(platform) {
    if (!read.has(platform)) {
        const run = spawnSync(core_program(), [`--cases=${table}`, platform], {
            encoding: 'utf8',
            maxBuffer: 1 << 26,
        });
        const errors = run.stderr.split('\n').filter(line => line !== '');
        if (run.status !== 0 && errors.length === 0)
            errors.push(
                `jokemsg_expected --cases ended with ${run.error || `status ${run.status}`}`,
            );
        const rows = run.stdout
            .split('\n')
            .filter(line => line !== '')
            .map(line => {
                const row = JSON.parse(line);
                if (row.problem !== '') return row;
                return {
                    ...row,
                    clock: row.clock_ms,
                    arguments: row.arguments_hex.map(bytes),
                    output: bytes(row.output_hex).toString('utf8'),
                };
            });
        read.set(platform, {rows, errors});
    }
    return read.get(platform);
}
