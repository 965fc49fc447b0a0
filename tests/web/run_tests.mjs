// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Runs the page in Debian's Chromium and Firefox, headless, and in
// WebKitGTK's MiniBrowser (which needs an X server: xvfb-run). The page's
// clock is replaced before its script runs (page_hooks.mjs), so every
// byte of the output is known in advance: in the table's cases the clock
// moves 11 seconds at every reading, which ends any pause at its first
// poll, as in the console tests; the cases that watch a pause hold the
// clock still and move it themselves.
// Usage: node run_tests.mjs SITE_DIR SCREENSHOT_DIR [BROWSER...]
import fs from 'node:fs';
import path from 'node:path';

import {finish_tally} from './check.mjs';
import {run_looks} from './look_scenarios.mjs';
import {chromium_launch, firefox_launch, launch_puppeteer} from './puppeteer_driver.mjs';
import {run_common} from './scenarios.mjs';
import {launch_webdriver} from './webdriver_driver.mjs';

const [site, screenshots, ...chosen] = process.argv.slice(2).map(
    (arg, i) => (i < 2 ? path.resolve(arg) : arg));

// One row per browser: how to start it, and whether puppeteer drives it
// (the looks need puppeteer's screenshots of a set viewport).
const browsers = [
    {name: 'chromium', start: () => launch_puppeteer('chromium', chromium_launch(), site), looks: true},
    {name: 'firefox', start: () => launch_puppeteer('firefox', firefox_launch(), site), looks: true},
    {name: 'webkit', start: () => launch_webdriver('webkit', site), looks: false},
].filter(b => chosen.length === 0 || chosen.includes(b.name));

fs.mkdirSync(screenshots, {recursive: true});
const context = {site, screenshots, scheme: 'light'};
for (const row of browsers) {
    const started = Date.now();
    const driver = await row.start();
    try {
        await run_common(driver, context);
        if (row.looks)
            await run_looks(driver, context);
    } finally {
        await driver.close();
    }
    console.log(`${row.name}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
}
finish_tally('web');
