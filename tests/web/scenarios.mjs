// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What every browser runs beside the command lines, on any driver: the
// scenarios that watch a pause, Stop, two quick runs and a host, and the
// calls every case uses to drive the page. Everything waited for is
// waited for inside the page.
import fs from 'node:fs';

import {SLICE_MS, STEP, seed_0, seed_12345, seed_of} from './cases.mjs';
import {check} from './check.mjs';
import {core_output} from './core.mjs';
import {serve} from './serve.mjs';

// The first n messages of any run from the clock, which a run of n
// prints, as the core prints them.
export const first_messages = (clock, n) => core_output(seed_of(clock), [String(n)]);

// Resolves once the element's state or text is `value` (or one of them),
// within 20 s, a hang detector: the slowest wait seen on two loaded
// processors took 1.1 s.
function wait_in_page(id, what, value) {
    const wanted = [].concat(value);
    return new Promise((resolve, reject) => {
        const element = document.getElementById(id);
        const read = () => (what === 'state' ? element.dataset.state : element.textContent);
        const observer = new MutationObserver(() => {
            if (wanted.includes(read())) {
                observer.disconnect();
                resolve(true);
            }
        });
        if (wanted.includes(read())) return resolve(true);
        observer.observe(element, {
            attributes: true,
            childList: true,
            characterData: true,
            subtree: true,
        });
        window.test_timeout(() => {
            observer.disconnect();
            reject(
                new Error(
                    `waited 20 s for #${id} ${what} ${JSON.stringify(value).slice(0, 60)}` +
                        `, still ${JSON.stringify(read()).slice(0, 60)}: the page hangs`,
                ),
            );
        }, 20000);
    });
}
export const wait_for_state = (driver, state) =>
    driver.evaluate(wait_in_page, 'status', 'state', state);
export const wait_for_output = (driver, text) =>
    driver.evaluate(wait_in_page, 'output', 'text', text);
const set_clock = (driver, ms, step = 0) =>
    driver.evaluate(
        (m, s) => {
            Object.assign(window.test_clock, {ms: m, step: s});
        },
        ms,
        step,
    );
const clock_reads = (driver, n) => driver.evaluate(k => window.test_clock.after(k), n);
export const page_state = driver =>
    driver.evaluate(() => ({
        output: document.getElementById('output').textContent,
        state: document.getElementById('status').dataset.state,
        status: document.getElementById('status').textContent,
        next: document.getElementById('next').textContent,
        reads: window.test_clock.reads,
        errors: window.test_errors,
    }));
// The page's own help, which it shows where the core prints its usage.
export const page_help = driver =>
    driver.evaluate(() => document.getElementById('help').content.textContent);
export const check_no_errors = async (label, driver) =>
    check(
        `${label}: no script errors or blocked loads`,
        [],
        await driver.evaluate(() => window.test_errors),
    );

// Replaces the focused field's text, as a person would: nothing typed
// over a selection leaves it, so an empty field is one deleted.
export async function type_over(driver, text) {
    await driver.select_all();
    if (text === '') await driver.press('Backspace');
    else await driver.type(text);
}

// A pause of 11 seconds from seed 0 ends at the first reading of its
// target second, not a millisecond before, and within one slice of the
// clock reaching it: the page never asks its timer for a longer wait.
// Meanwhile the page answers a click, counts down beside the status, and
// sleeps between readings rather than polling in a loop.
async function pause_case(driver, label) {
    await driver.load({clock: seed_0, step: 0, query: '2'});
    await wait_for_output(driver, first_messages(seed_0, 1));
    await set_clock(driver, seed_0 + 5000);
    await driver.evaluate(() => {
        window.clicks = 0;
        document.addEventListener('click', () => {
            window.clicks += 1;
        });
    });
    const before = await page_state(driver);
    await driver.click('#count');
    const during = await driver.evaluate(
        () =>
            new Promise(resolve =>
                window.test_timeout(
                    () =>
                        resolve({
                            clicks: window.clicks,
                            reads: window.test_clock.reads,
                            next: document.getElementById('next').textContent,
                        }),
                    1000,
                ),
            ),
    );
    check(`${label}: a click is handled during the pause`, 1, during.clicks);
    check(
        `${label}: sleeps between readings (${during.reads - before.reads} in 1 s)`,
        true,
        during.reads - before.reads <= 20,
    );
    check(`${label}: counts down`, 'next in 6 s', during.next);
    await set_clock(driver, seed_0 + 10999);
    await clock_reads(driver, 2);
    const early = await page_state(driver);
    check(
        `${label}: nothing before the target`,
        [first_messages(seed_0, 1), 'running', 'next in 1 s'],
        [early.output, early.state, early.next],
    );
    const set_at = await driver.evaluate(ms => {
        window.test_clock.ms = ms;
        return window.test_clock.reads;
    }, seed_0 + 11000);
    await wait_for_state(driver, 'done');
    const end = await driver.evaluate(() => ({
        reads: window.test_clock.reads,
        waits: window.test_clock.waits,
        timers: [...window.test_clock.timers],
        next: document.getElementById('next').textContent,
    }));
    check(`${label}: at the target`, first_messages(seed_0, 2), (await page_state(driver)).output);
    check(`${label}: the message at the first reading past the target`, 1, end.reads - set_at);
    check(
        `${label}: no wait longer than a slice (${Math.max(...end.waits)} ms)`,
        true,
        end.waits.length > 0 && end.waits.every(ms => ms >= 0 && ms <= SLICE_MS),
    );
    check(`${label}: the countdown is gone`, '', end.next);
    // From disk Chromium and WebKit start no worker; Firefox does.
    check(
        `${label}: timed by a timer a hidden tab does not hold back (${end.timers})`,
        true,
        end.timers.length === 1 && ['worker', 'Atomics.waitAsync'].includes(end.timers[0]),
    );
    await check_no_errors(label, driver);
}

// Stop during a pause ends the run there, with no further message and no
// more clock readings; Run then starts a new run from the clock.
async function stop_case(driver, label) {
    await driver.load({clock: seed_0, step: 0, query: '3'});
    await wait_for_output(driver, first_messages(seed_0, 1));
    await driver.click('#stop');
    const stopped = await page_state(driver);
    await set_clock(driver, seed_0 + 60000);
    await driver.evaluate(() => new Promise(resolve => window.test_timeout(resolve, 700)));
    const later = await page_state(driver);
    check(
        `${label}: stopped`,
        ['stopped', '1 of 3 messages, stopped', ''],
        [later.state, later.status, later.next],
    );
    check(`${label}: no further message`, first_messages(seed_0, 1), later.output);
    check(`${label}: no clock readings after Stop`, stopped.reads, later.reads);
    check(
        `${label}: focus moves to Run`,
        'run',
        await driver.evaluate(() => document.activeElement.id),
    );

    await set_clock(driver, seed_12345, STEP);
    await driver.evaluate(() => document.getElementById('count').focus());
    await type_over(driver, '2');
    await driver.click('#run');
    await wait_for_state(driver, 'done');
    check(`${label}: Run again`, first_messages(seed_12345, 2), (await page_state(driver)).output);
    await check_no_errors(label, driver);
}

// Two presses of Run before the first run's module is ready: only the
// second run runs, from the clock's first reading.
async function double_press_case(driver, label) {
    await driver.load({clock: seed_12345, step: STEP});
    await driver.evaluate(() => {
        document.getElementById('count').value = '2';
        const run = document.getElementById('run');
        run.click();
        run.click();
    });
    await wait_for_state(driver, 'done');
    const result = await page_state(driver);
    check(
        `${label}: the second run alone`,
        [first_messages(seed_12345, 2), '2 of 2 messages'],
        [result.output, result.status],
    );
    await check_no_errors(label, driver);
}

// -1 asks for 65535 messages: the first three, then the count left.
async function minus_one_case(driver, label) {
    await driver.load({clock: seed_12345, step: 0, query: '-1'});
    for (let shown = 1; shown <= 3; ++shown) {
        if (shown > 1)
            // past any pause
            await driver.evaluate(step => {
                window.test_clock.ms += step;
            }, STEP);
        await wait_for_output(driver, first_messages(seed_12345, shown));
    }
    const result = await page_state(driver);
    check(
        `${label}: still running`,
        ['running', '3 of 65535 messages'],
        [result.state, result.status],
    );
    await check_no_errors(label, driver);
}

// From a static host: the page runs, asks for its own files only, and
// times its pauses in a worker. The clock stands still until the first
// message is out, so that the pause waits: the worker must then have been
// fetched and have timed it before the second, whatever the machine's
// speed.
async function http_case(driver, label, context) {
    const dir = driver.site || context.site;
    const host = await serve(dir);
    try {
        await driver.load({clock: seed_12345, step: 0, query: '2', base: host.base});
        await wait_for_output(driver, first_messages(seed_12345, 1));
        // past any pause
        await driver.evaluate(step => {
            window.test_clock.ms += step;
        }, STEP);
        await wait_for_state(driver, 'done');
        check(`${label}: output`, first_messages(seed_12345, 2), (await page_state(driver)).output);
        const timers = await driver.evaluate(() => [...window.test_clock.timers]);
        check(`${label}: the pause timed in the worker alone`, ['worker'], timers);
        const own = fs.readdirSync(dir).map(file => '/' + file);
        const asked = host.requests.map(request => request.replace(/\?.*/, ''));
        check(
            `${label}: only the page's own files asked for`,
            [],
            asked.filter(request => !own.includes(request)),
        );
        check(
            `${label}: the page, its style, its scripts and its timer asked for`,
            [],
            [
                '/index.html',
                '/jokemsg.css',
                '/jokemsg.js',
                '/jokemsg.wasm.js',
                '/jokemsg-timer.js',
            ].filter(file => !asked.includes(file)),
        );
        if (driver.page) {
            check(
                `${label}: no request anywhere else`,
                [],
                driver.page_requests.filter(url => !url.startsWith(host.base)),
            );
        }
        await check_no_errors(label, driver);
    } finally {
        await host.close();
    }
}

// --help in the field shows the page's help, not the terminal's: it
// names the page's controls and none that only a terminal has, and on a
// phone's width nothing typed (an option, an address) breaks across two
// lines, in the help or in the words above the field.
async function help_case(driver, label) {
    await driver.load({clock: seed_12345, step: STEP, viewport: {width: 390, height: 844}});
    await driver.press('Tab');
    await type_over(driver, '--help');
    await driver.press('Enter');
    await wait_for_state(driver, 'done');
    const shown = await driver.evaluate(() => {
        const typed = [...document.querySelectorAll('kbd')];
        return {
            output: document.getElementById('output').textContent,
            typed: typed.filter(e => e.closest('#output')).length,
            broken: typed.filter(e => e.getClientRects().length !== 1).map(e => e.textContent),
            width: window.innerWidth,
        };
    });
    check(`${label}: the page's help`, await page_help(driver), shown.output);
    check(
        `${label}: no terminal's words`,
        [],
        ['Ctrl-C', 'jokemsg(6)', 'manual'].filter(words => shown.output.includes(words)),
    );
    check(
        `${label}: names the page's controls`,
        [],
        [
            'Count field',
            'Run',
            'Stop',
            'box',
            '?count=3',
            '?clean=1',
            '--clean',
            '--list',
            '--version',
        ].filter(words => !shown.output.includes(words)),
    );
    check(
        `${label}: at ${shown.width} px, no typed word of the ${shown.typed} in the help ` +
            'broken across lines',
        [true, []],
        [shown.typed >= 8, shown.broken],
    );
    check(`${label}: done`, 'done', (await page_state(driver)).status);
    await check_no_errors(label, driver);
}

// Scenarios as cases of run_tests.mjs, each named after its function.
export const named_cases = scenarios =>
    scenarios.map(scenario => ({
        name: scenario.name.replace(/_case$/, '').replace(/_/g, ' '),
        run: scenario,
    }));

export const scenario_part = () =>
    named_cases([pause_case, stop_case, double_press_case, minus_one_case, http_case, help_case]);
