// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Runs the page in Debian's Chromium and Firefox, headless. Date.now is
// replaced before the page's script runs, so every byte of the output is
// known in advance: in the table's cases the clock moves 11 seconds at
// every reading, which ends any pause at its first poll, as in the console
// tests; the cases that watch a pause hold the clock still and move it
// themselves. Everything waited for is waited for inside the page.
// Usage: node run_tests.mjs SITE_DIR SCREENSHOT_DIR [BROWSER...]
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import puppeteer from 'puppeteer-core';

const [site, screenshots, ...chosen] = process.argv.slice(2).map(
    (arg, i) => (i < 2 ? path.resolve(arg) : arg));

// One row per browser. Chromium's sandbox refuses to start as root.
const browsers = [
    {
        name: 'chromium',
        launch: {
            browser: 'chrome',
            executablePath: '/usr/bin/chromium',
            args: [
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-gpu',
                ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
            ],
        },
        fresh_profile: true,
    },
    {
        name: 'firefox',
        launch: {browser: 'firefox', executablePath: '/usr/bin/firefox-esr'},
        fresh_profile: false, // puppeteer makes a new profile every launch
    },
].filter(b => chosen.length === 0 || chosen.includes(b.name));

// The console tests' clocks, and two whose first messages hold quotes;
// only the second within the minute and the millisecond make the seed.
const seed_0 = Date.UTC(2026, 11, 21, 12, 34, 0, 0);
const seed_12345 = Date.UTC(2026, 11, 21, 12, 34, 12, 345);
const seed_9601 = Date.UTC(2026, 11, 21, 12, 34, 9, 601);
const seed_15614 = Date.UTC(2026, 11, 21, 12, 34, 15, 614);
const seed_9628 = Date.UTC(2026, 11, 21, 12, 34, 9, 628);
const after_2038 = Date.UTC(2040, 5, 1, 10, 20, 12, 345);
const STEP = 11000;
const messages = {
    m0: 'This is not an error',
    m42: 'Bring me a buffer - I want to be sick',
    m55: 'You have just won a walk on part in the program Fantasy Island',
    m132: '"Yes" is an invalid question for this response',
    m154: 'this message has arrived too late',
    m187: 'that was a tangential remark',
    m226: 'use "login" to logout',
    m228: 'Killed\t1\t(/etc/init)',
};
const expect = names => names.map(name => `\n${messages[name]}\n`).join('');

// name | clock | expected messages (or the first and how many) | count: in
// the address, or typed into the field and sent with Enter
const cases = [
    ['count 1', seed_12345, ['m55'], {query: '1'}],
    ['count 2 from seed 0', seed_0, ['m0', 'm154'], {query: '2'}],
    ['count 2 from seed 12345', seed_12345, ['m55', 'm187'], {query: '2'}],
    ['second word ignored', seed_12345, ['m55', 'm187'], {query: '2 9'}],
    ['spaces and sign', seed_12345, ['m55', 'm187'], {query: '  +2xyz'}],
    ['tab then digits', seed_12345, ['m55', 'm187'], {query: '\t2'}],
    ['tabs are printed as tabs', seed_9601, ['m228'], {query: '1'}],
    ['quotes are printed', seed_15614, ['m132', 'm226'], {query: '2'}],
    ['seed and pause after 2038', after_2038, ['m55', 'm187'], {query: '2'}],
    ['zero', seed_12345, [], {query: '0'}],
    ['negative zero', seed_12345, [], {query: '-0'}],
    ['letters', seed_12345, [], {query: 'abc'}],
    ['empty', seed_12345, [], {query: ''}],
    ['65536 wraps to zero', seed_12345, [], {query: '65536'}],
    ['70000 wraps to 4464', seed_12345, {first: 'm55', messages: 4464}, {query: '70000'}],
    ['full-width digit', seed_12345, [], {query: '\uff15'}],
    ['newline is not skipped', seed_12345, [], {query: '\n3'}],
    ['typed: spaces and sign', seed_12345, ['m55', 'm187'], {typed: '  +2xyz'}],
    ['typed: letters', seed_12345, [], {typed: 'abc'}],
];

let passes = 0;
let failures = 0;
function check(name, expected, actual) {
    if (JSON.stringify(expected) === JSON.stringify(actual)) {
        passes += 1;
    } else {
        failures += 1;
        console.log(`FAIL ${name}\n  expected: ${JSON.stringify(expected)}\n` +
                    `  actual:   ${JSON.stringify(actual)}`);
    }
}

// The page's clock: it answers `ms`, then moves on by `step`. after(n)
// resolves once the page has read it n more times.
function install_clock(start, step) {
    const clock = {ms: start, step, reads: 0, waiting: []};
    clock.after = n => new Promise(resolve => {
        clock.waiting.push({reads: clock.reads + n, resolve});
    });
    Date.now = () => {
        const now = clock.ms;
        clock.ms += clock.step;
        clock.reads += 1;
        clock.waiting = clock.waiting.filter(
            w => (clock.reads >= w.reads ? (w.resolve(), false) : true));
        return now;
    };
    window.test_clock = clock;
}

// A new window: Firefox holds background tabs' timers to one a second.
// It notes the page's errors and the requests it makes since each load.
async function new_window(browser) {
    const page = await browser.newPage({type: 'window'});
    page.setDefaultTimeout(20000);
    page.on('pageerror', error => page.errors.push(String(error)));
    page.on('request', request => page.requests.push(request.url()));
    return page;
}

// Loads the page, its clock at `clock` before any of its script runs and
// moving on by `step` at each reading; `query` is the address's count.
async function load(page, clock, step, query, options = {}) {
    if (page.clock_script)
        await page.removeScriptToEvaluateOnNewDocument(page.clock_script);
    const script = await page.evaluateOnNewDocument(install_clock, clock, step);
    page.clock_script = script.identifier;
    page.errors = [];
    page.requests = [];
    await page.setViewport(options.viewport || {width: 800, height: 600});
    const url = new URL('index.html', options.base || pathToFileURL(site + '/'));
    if (query !== undefined)
        url.search = '?count=' + encodeURIComponent(query);
    await page.goto(url.href);
}

const wait_for_state = (page, state) => page.waitForFunction(
    s => document.getElementById('status').dataset.state === s,
    {polling: 'mutation'}, state);
const wait_for_output = (page, text) => page.waitForFunction(
    t => document.getElementById('output').textContent === t,
    {polling: 'mutation'}, text);
const set_clock = (page, ms, step = 0) => page.evaluate(
    (m, s) => Object.assign(window.test_clock, {ms: m, step: s}), ms, step);
const clock_reads = (page, n) => page.evaluate(k => window.test_clock.after(k), n);
const page_state = page => page.evaluate(() => ({
    output: document.getElementById('output').textContent,
    state: document.getElementById('status').dataset.state,
    status: document.getElementById('status').textContent,
    reads: window.test_clock.reads,
})).then(state => Object.assign(state, {errors: page.errors}));
const check_no_errors = (label, page) =>
    check(`${label}: no script errors`, [], page.errors);

// Replaces the focused field's text, as a person would.
async function type_over(page, text) {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type(text);
}

// Starts the case's run, waits until it ends, and returns what it left.
async function run_case(page, clock, start) {
    await load(page, clock, STEP, start.query);
    if (start.typed !== undefined) {
        await page.keyboard.press('Tab');
        await type_over(page, start.typed);
        await page.keyboard.press('Enter');
    }
    await wait_for_state(page, 'done');
    return page_state(page);
}

function check_case(label, expected, result) {
    let n = expected.length;
    if (Array.isArray(expected)) {
        check(`${label}: output`, expect(expected), result.output);
    } else {
        n = expected.messages;
        check(`${label}: first message`, expect([expected.first]),
              result.output.slice(0, expect([expected.first]).length));
        // Each message is two line breaks, and no text holds one.
        check(`${label}: messages`, 2 * n, result.output.split('\n').length - 1);
    }
    check(`${label}: status`, `${n} of ${n} messages`, result.status);
    check(`${label}: no script errors`, [], result.errors);
}

// A pause of 11 seconds from seed 0 ends at the first reading of its
// target second, not a millisecond before. Meanwhile the page answers a
// click, and it sleeps between readings rather than polling in a loop.
async function pause_case(page, label) {
    await load(page, seed_0, 0, '2');
    await wait_for_output(page, expect(['m0']));
    await set_clock(page, seed_0 + 5000);
    await page.evaluate(() => {
        window.clicks = 0;
        document.addEventListener('click', () => { window.clicks += 1; });
    });
    const before = await page_state(page);
    await page.click('#count');
    const during = await page.evaluate(() => new Promise(resolve => setTimeout(
        () => resolve({clicks: window.clicks, reads: window.test_clock.reads}), 1000)));
    check(`${label}: a click is handled during the pause`, 1, during.clicks);
    check(`${label}: sleeps between readings (${during.reads - before.reads} in 1 s)`,
          true, during.reads - before.reads <= 20);
    await set_clock(page, seed_0 + 10999);
    await clock_reads(page, 2);
    const early = await page_state(page);
    check(`${label}: nothing before the target`, [expect(['m0']), 'running'],
          [early.output, early.state]);
    await set_clock(page, seed_0 + 11000);
    await wait_for_state(page, 'done');
    check(`${label}: at the target`, expect(['m0', 'm154']),
          (await page_state(page)).output);
    check_no_errors(label, page);
}

// Stop during a pause ends the run there, with no further message and no
// more clock readings; Run then starts a new run from the clock.
async function stop_case(page, label) {
    await load(page, seed_0, 0, '3');
    await wait_for_output(page, expect(['m0']));
    await page.click('#stop');
    const stopped = await page_state(page);
    await set_clock(page, seed_0 + 60000);
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 700)));
    const later = await page_state(page);
    check(`${label}: stopped`, ['stopped', '1 of 3 messages, stopped'],
          [later.state, later.status]);
    check(`${label}: no further message`, expect(['m0']), later.output);
    check(`${label}: no clock readings after Stop`, stopped.reads, later.reads);
    check(`${label}: focus moves to Run`, 'run',
          await page.evaluate(() => document.activeElement.id));

    await set_clock(page, seed_12345, STEP);
    await page.focus('#count');
    await type_over(page, '2');
    await page.click('#run');
    await wait_for_state(page, 'done');
    check(`${label}: Run again`, expect(['m55', 'm187']), (await page_state(page)).output);
    check_no_errors(label, page);
}

// -1 asks for 65535 messages: the first three, then the count left.
async function minus_one_case(page, label) {
    await load(page, seed_12345, 0, '-1');
    const shown = [];
    for (const name of ['m55', 'm187', 'm42']) {
        if (shown.length > 0) // past any pause
            await page.evaluate(step => { window.test_clock.ms += step; }, STEP);
        shown.push(name);
        await wait_for_output(page, expect(shown));
    }
    const result = await page_state(page);
    check(`${label}: still running`, ['running', '3 of 65535 messages'],
          [result.state, result.status]);
    check_no_errors(label, page);
}

// Resolves in the page once two frames have passed: the output scrolls on
// the next one.
const after_frames = page => page.evaluate(() => new Promise(
    resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// On a phone's width: nothing wider than the screen, the output scrolled
// to its end, the look of a console, and what assistive technology and
// the keyboard need.
async function layout_case(page, label, row) {
    await load(page, seed_12345, STEP, '40', {viewport: {width: 360, height: 640}});
    await wait_for_state(page, 'done');
    await after_frames(page);
    const facts = await page.evaluate(() => {
        const output = document.getElementById('output');
        const style = getComputedStyle(output);
        return {
            narrow: document.documentElement.scrollWidth <= window.innerWidth,
            overflows: output.scrollHeight > output.clientHeight,
            at_end: output.scrollHeight - output.scrollTop - output.clientHeight < 2,
            live: [...document.querySelectorAll('[aria-live]')].map(e => e.id),
            names: [...document.querySelectorAll('input, button')].map(
                e => (e.labels.length ? e.labels[0].textContent : e.textContent)),
            look: [style.whiteSpace, style.tabSize, style.fontFamily,
                   getComputedStyle(document.body).backgroundColor],
            mode: document.compatMode,
        };
    });
    check(`${label}: no wider than the screen`, true, facts.narrow);
    check(`${label}: output scrolled to its end`, [true, true],
          [facts.overflows, facts.at_end]);
    check(`${label}: the output is the one live region`, ['output'], facts.live);
    check(`${label}: controls named`, ['Count', 'Run', 'Stop'], facts.names);
    check(`${label}: console look`, ['pre-wrap', '8', 'monospace', 'rgb(0, 0, 0)'],
          facts.look);
    check(`${label}: standards mode`, 'CSS1Compat', facts.mode);
    const order = [];
    for (let i = 0; i < 3; ++i) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(() => document.activeElement.id));
    }
    check(`${label}: tab order (Stop is off after a run)`, ['count', 'run', 'output'],
          order);
    await save_screenshot(page, label, `${row.name}-phone.png`);
    check_no_errors(label, page);
}

// From a static host: the page runs and asks for its own files only.
async function http_case(page, label) {
    const types = {'.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript'};
    const server = http.createServer((request, response) => {
        const name = new URL(request.url, 'http://host').pathname.slice(1);
        fs.readFile(path.join(site, path.basename(name)), (error, data) => {
            response.writeHead(error ? 404 : 200,
                               {'Content-Type': types[path.extname(name)] || 'text/plain'});
            response.end(error ? '' : data);
        });
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    try {
        const base = `http://127.0.0.1:${server.address().port}/`;
        await load(page, seed_12345, STEP, '2', {base});
        await wait_for_state(page, 'done');
        check(`${label}: output`, expect(['m55', 'm187']), (await page_state(page)).output);
        const own = ['index.html?count=2', 'jokemsg.css', 'jokemsg.js', 'jokemsg.wasm.js'];
        check(`${label}: requests`, own.map(file => base + file),
              page.requests.filter(url => !url.startsWith('data:')).sort());
        check_no_errors(label, page);
    } finally {
        server.close();
    }
}

async function save_screenshot(page, label, name) {
    const file = path.join(screenshots, name);
    await page.screenshot({path: file});
    check(`${label}: ${file} is a PNG`, '89504e47',
          fs.readFileSync(file).subarray(0, 4).toString('hex'));
}

// The page after a run with tabs and quotes, saved for a person to look at.
async function screenshot_case(page, label, row) {
    await load(page, seed_9628, STEP, '4', {viewport: {width: 720, height: 400}});
    await wait_for_state(page, 'done');
    await after_frames(page);
    await save_screenshot(page, label, `${row.name}.png`);
    check_no_errors(label, page);
}

// Runs one case; a case that throws (a wait that timed out, say) fails
// alone.
async function attempt(label, body) {
    const started = Date.now();
    try {
        await body();
    } catch (error) {
        check(`${label}: ran to its end`, 'no error', String(error));
    }
    if (process.env.JOKEMSG_WEB_TIMES)
        console.log(`${label}: ${Date.now() - started} ms`);
}

fs.mkdirSync(screenshots, {recursive: true});
for (const row of browsers) {
    const started = Date.now();
    const profile = row.fresh_profile
        ? fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-profile-')) : undefined;
    const browser = await puppeteer.launch(
        {...row.launch, headless: true, userDataDir: profile, protocolTimeout: 30000});
    try {
        const page = await new_window(browser);
        for (const [name, clock, expected, start] of cases) {
            const label = `${row.name}: ${name}`;
            await attempt(label, async () =>
                check_case(label, expected, await run_case(page, clock, start)));
        }
        for (const scenario of [pause_case, stop_case, minus_one_case, layout_case,
                                http_case, screenshot_case]) {
            const label = `${row.name}: ${scenario.name.replace(/_case$/, '').replace(/_/g, ' ')}`;
            await attempt(label, () => scenario(page, label, row));
        }
    } finally {
        await browser.close();
        if (profile)
            fs.rmSync(profile, {recursive: true, force: true});
    }
    console.log(`${row.name}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
}
console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures === 0 && passes > 0 ? 0 : 1);
