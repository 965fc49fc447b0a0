// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the core prints for a command line, run on the fake platform by
// tests/expected_output.cpp's helper (JOKEMSG_EXPECTED): the page must
// show the same bytes.
import {execFileSync} from 'node:child_process';

export function core_program() {
    const program = process.env.JOKEMSG_EXPECTED;
    if (!program)
        throw new Error('JOKEMSG_EXPECTED names no jokemsg_expected (tests/expected_output.cpp)');
    return program;
}

const printed = new Map();

// The core's output at the seed for the arguments (text), as text: the
// page decodes the module's bytes as UTF-8.
export function core_output(seed, words) {
    const key = JSON.stringify([seed, words]);
    if (!printed.has(key)) {
        printed.set(
            key,
            execFileSync(core_program(), [`--seed=${seed}`, ...words], {
                encoding: 'utf8',
                maxBuffer: 1 << 24,
            }),
        );
    }
    return printed.get(key);
}
