// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The tally every web test adds to. Each check prints its name and its
// outcome as the shell runners do: "ok 3 - name", or "not ok 3 - name"
// followed by what was expected and what came instead.
export const tally = {checks: 0, passes: 0, failures: 0, skips: 0};

// JOKEMSG_CASES, an extended regular expression on a case's name, picks
// the cases to run, as it does for the shell runners; all when unset.
const pattern = process.env.JOKEMSG_CASES ? new RegExp(process.env.JOKEMSG_CASES) : null;
export const selected = name => pattern === null || pattern.test(name);

export function passed(name) {
    tally.passes += 1;
    console.log(`ok ${++tally.checks} - ${name}`);
}

export function skipped(name, reason) {
    tally.skips += 1;
    console.log(`ok ${++tally.checks} - ${name} # skip ${reason}`);
}

// A long text (4464 messages) is shown from a little before where the two
// part, not whole.
function shown(value, other) {
    const text = JSON.stringify(value);
    if (text === undefined || text.length <= 200) return String(text);
    const against = JSON.stringify(other) || '';
    let at = 0;
    while (at < text.length && text[at] === against[at]) at += 1;
    const from = Math.max(at - 60, 0);
    return `${from > 0 ? '...' : ''}${text.slice(from, from + 200)}... (${text.length} characters)`;
}

export function failed(name, expected, actual) {
    tally.failures += 1;
    console.log(
        `not ok ${++tally.checks} - ${name}\n#   expected: ${shown(expected, actual)}\n` +
            `#   actual:   ${shown(actual, expected)}`,
    );
}

export function check(name, expected, actual) {
    if (JSON.stringify(expected) === JSON.stringify(actual)) passed(name);
    else failed(name, expected, actual);
}

// An error's text; a time limit met (puppeteer's, WebDriver's, a fetch's)
// says the run hangs, as those limits only stop a run that does.
export const error_text = error =>
    error && (error.name === 'TimeoutError' || /timed? ?out/i.test(String(error)))
        ? `${error}: the run hangs`
        : String(error);

// Runs one case; a case that throws (a wait that timed out, say) fails
// alone.
export async function attempt(label, body) {
    const started = Date.now();
    try {
        await body();
    } catch (error) {
        check(`${label}: ran to its end`, 'no error', error_text(error));
    }
    if (process.env.JOKEMSG_WEB_TIMES) console.log(`# ${label}: ${Date.now() - started} ms`);
}

// The closing line, and the exit status it implies: a run that checked
// nothing passes only when a pattern chose what to run.
export function finish_tally(name) {
    console.log(
        `${name}: ${tally.passes} passed, ${tally.failures} failed, ${tally.skips} skipped`,
    );
    process.exit(tally.failures === 0 && (tally.passes > 0 || pattern !== null) ? 0 : 1);
}
