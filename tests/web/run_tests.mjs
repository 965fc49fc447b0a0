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

import {run_axe} from './axe.mjs';
import {finish_tally} from './check.mjs';
import {run_lighthouse} from './lighthouse.mjs';
import {run_looks, run_schemes} from './look_scenarios.mjs';
import {chromium_launch, firefox_launch, launch_puppeteer} from './puppeteer_driver.mjs';
import {run_common} from './scenarios.mjs';
import {serve} from './serve.mjs';
import {launch_webdriver} from './webdriver_driver.mjs';

const [site, screenshots, ...chosen] = process.argv.slice(2).map(
    (arg, i) => (i < 2 ? path.resolve(arg) : arg));

// One row per browser launch: how to start it, what runs in it, and its
// lane: the lanes run side by side, each launch in its lane after the one
// before (every case's time is the test's clock, and Lighthouse's audits
// here leave out its performance, so a busy machine slows them without
// changing them). Firefox takes its colour scheme at launch, so its dark
// scheme is a launch of its own.
const launches = [
    {
        name: 'chromium', start: () => launch_puppeteer('chromium', chromium_launch(), site),
        parts: [run_common, run_looks, run_schemes, run_axe], schemes: ['light', 'dark'], lane: 1,
    },
    {
        name: 'firefox', start: () => launch_puppeteer('firefox', firefox_launch('light'), site),
        parts: [run_common, run_looks, run_schemes, run_axe], schemes: ['light'], lane: 1,
    },
    {
        name: 'firefox', start: () => launch_puppeteer('firefox', firefox_launch('dark'), site),
        parts: [run_schemes, run_axe], schemes: ['dark'], lane: 2,
    },
    {name: 'webkit', start: () => launch_webdriver('webkit', site), parts: [run_common], lane: 2},
    {name: 'lighthouse', start: () => serve(site), parts: [run_lighthouse], lane: 3},
].filter(row => chosen.length === 0 || chosen.includes(row.name));

async function run_launch(row) {
    const started = Date.now();
    const driver = await row.start();
    try {
        for (const part of row.parts)
            await part(driver, {site, screenshots, schemes: row.schemes});
    } finally {
        await driver.close();
    }
    console.log(`${row.name} (${row.parts.map(part => part.name).join(', ')}): ` +
                `${((Date.now() - started) / 1000).toFixed(1)} s`);
}

async function run_lane(lane) {
    for (const row of launches.filter(row => row.lane === lane))
        await run_launch(row);
}

fs.mkdirSync(screenshots, {recursive: true});
await Promise.all([1, 2, 3].map(run_lane));
finish_tally('web');
