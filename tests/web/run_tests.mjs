// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Runs the page in Debian's Chromium and Firefox, headless, and in
// WebKitGTK's MiniBrowser (which needs an X server: xvfb-run). The page's
// clock is replaced before its script runs (page_hooks.mjs), so every
// byte of the output is known in advance: in the table's cases the clock
// moves 11 seconds at every reading, which ends any pause at its first
// poll, as in the console tests; the cases that watch a pause hold the
// clock still and move it themselves. Then axe-core, in every state, in
// Chromium and Firefox; and Lighthouse's audits but performance, on the
// page served on 127.0.0.1, side by side with the rest.
// Usage: node run_tests.mjs SITE_DIR SCREENSHOT_DIR [BROWSER...]
import fs from 'node:fs';
import path from 'node:path';

import {argument_part} from './argument_runs.mjs';
import {axe_part} from './axe.mjs';
import {attempt, error_text, failed, finish_tally, passed, selected, skipped} from './check.mjs';
import {lighthouse_part} from './lighthouse.mjs';
import {look_part, scheme_part} from './look_scenarios.mjs';
import {chromium_launch, firefox_launch, launch_puppeteer} from './puppeteer_driver.mjs';
import {scenario_part} from './scenarios.mjs';
import {serve} from './serve.mjs';
import {read_cases} from './table.mjs';
import {launch_webdriver} from './webdriver_driver.mjs';

const [site, screenshots, ...chosen] = process.argv
    .slice(2)
    .map((arg, i) => (i < 2 ? path.resolve(arg) : arg));

// One row per browser launch: how to start it, the parts whose cases run
// in it, and its lane: the lanes run side by side, each launch in its
// lane after the one before, so that the longest lane takes about as
// long as the Firefox that runs everything (every case's time is the
// test's clock, and Lighthouse's audits here leave out its performance,
// so a busy machine slows them without changing them). Firefox takes its
// colour scheme at launch, so its dark scheme is a launch of its own. A
// launch none of whose cases JOKEMSG_CASES picks is not started.
const launches = [
    {
        name: 'chromium',
        start: () => launch_puppeteer('chromium', chromium_launch(), site),
        parts: [argument_part, scenario_part, look_part, scheme_part, axe_part],
        schemes: ['light', 'dark'],
        emulates: true,
        lane: 1,
    },
    {
        name: 'firefox',
        start: () => launch_puppeteer('firefox', firefox_launch('light'), site),
        parts: [argument_part, scenario_part, look_part, scheme_part, axe_part],
        schemes: ['light'],
        lane: 2,
    },
    {
        name: 'firefox',
        start: () => launch_puppeteer('firefox', firefox_launch('dark'), site),
        parts: [scheme_part, axe_part],
        schemes: ['dark'],
        lane: 1,
    },
    {
        name: 'webkit',
        start: () => launch_webdriver('webkit', site),
        parts: [argument_part, scenario_part],
        schemes: [],
        lane: 3,
    },
    {name: 'lighthouse', start: () => serve(site), parts: [lighthouse_part], schemes: [], lane: 4},
].filter(row => chosen.length === 0 || chosen.includes(row.name));

// Each case is named alone for JOKEMSG_CASES, and labelled with its
// engine (Lighthouse's carry their own) and, for a row, its way.
async function run_launch(row) {
    const started = Date.now();
    const cases = row.parts.flatMap(part => part(row)).filter(one => selected(one.name));
    const context = {site, screenshots, schemes: row.schemes};
    let driver = null;
    try {
        for (const one of cases) {
            const label =
                row.name === 'lighthouse'
                    ? one.label || one.name
                    : `${row.name}: ${one.label || one.name}`;
            if (one.skip) {
                skipped(label, one.skip);
                continue;
            }
            if (driver === null) {
                try {
                    driver = await row.start();
                } catch (error) {
                    failed(`${row.name}: starts`, 'a browser', error_text(error));
                    return;
                }
            }
            await attempt(label, () => one.run(driver, label, context));
        }
    } finally {
        if (driver !== null) await driver.close();
    }
    if (driver !== null)
        console.log(
            `# ${row.name} (${row.parts.map(part => part.name).join(', ')}): ` +
                `${((Date.now() - started) / 1000).toFixed(1)} s`,
        );
}

async function run_lane(lane) {
    for (const row of launches.filter(row => row.lane === lane)) await run_launch(row);
}

// A row's claim holds in the core whichever engine shows it: judged
// once, by the core's helper, which also reads the table.
const table = read_cases('web');
for (const error of table.errors)
    failed('the table of cases', "a table the core's helper reads", error);
for (const row of table.rows.filter(one => selected(one.name))) {
    if (row.problem === '') passed(`core: ${row.name}: ${row.claim}`);
    else failed(`core: ${row.name}`, `the claim of cases.tsv's line ${row.line}`, row.problem);
}
fs.mkdirSync(screenshots, {recursive: true});
await Promise.all([1, 2, 3, 4].map(run_lane));
finish_tally('web');
