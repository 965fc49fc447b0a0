// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The tally every web test adds to, and the one way a case fails.
export const tally = {passes: 0, failures: 0};

export function check(name, expected, actual) {
    if (JSON.stringify(expected) === JSON.stringify(actual)) {
        tally.passes += 1;
    } else {
        tally.failures += 1;
        console.log(`FAIL ${name}\n  expected: ${JSON.stringify(expected)}\n` +
                    `  actual:   ${JSON.stringify(actual)}`);
    }
}

// Runs one case; a case that throws (a wait that timed out, say) fails
// alone.
export async function attempt(label, body) {
    const started = Date.now();
    try {
        await body();
    } catch (error) {
        check(`${label}: ran to its end`, 'no error', String(error));
    }
    if (process.env.JOKEMSG_WEB_TIMES)
        console.log(`${label}: ${Date.now() - started} ms`);
}

// The closing line, and the exit status it implies.
export function finish_tally(name) {
    console.log(`${name}: ${tally.passes} passed, ${tally.failures} failed`);
    process.exit(tally.failures === 0 && tally.passes > 0 ? 0 : 1);
}
