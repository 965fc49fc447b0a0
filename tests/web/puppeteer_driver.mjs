// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Chromium and Firefox through puppeteer-core, headless: one window whose
// page the cases load again and again. Every driver (this one and
// webdriver_driver.mjs) offers the same few calls: load, evaluate, press,
// type, click, screenshot and close.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import puppeteer from 'puppeteer-core';

import {install_page_hooks, page_url} from './page_hooks.mjs';

// Puppeteer turns a hidden tab's timer throttling off by default; a
// browser here keeps it, as a visitor's does.
const keep_throttling = [
    '--disable-background-timer-throttling',
    '--disable-backgrounding-occluded-windows',
    '--disable-renderer-backgrounding',
];

// Chromium's sandbox refuses to start as root.
export function chromium_launch() {
    return {
        browser: 'chrome',
        executablePath: '/usr/bin/chromium',
        args: [
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--no-first-run',
            '--disable-gpu',
            ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
        ],
        ignoreDefaultArgs: keep_throttling,
    };
}

// Firefox has no way to change the colour scheme once started, so the
// scheme is a preference of the launch (0 dark, 1 light).
export function firefox_launch(scheme = 'light') {
    return {
        browser: 'firefox',
        executablePath: '/usr/bin/firefox-esr',
        extraPrefsFirefox: {
            'layout.css.prefers-color-scheme.content-override': scheme === 'dark' ? 0 : 1,
        },
    };
}

export async function launch_puppeteer(name, launch, site) {
    // puppeteer makes a new Firefox profile every launch, not a Chromium one.
    const profile =
        launch.browser === 'chrome'
            ? fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-profile-'))
            : undefined;
    // Hang detectors, 30 s a call to the browser and 20 s a wait: the
    // slowest launch seen on two loaded processors took 5.1 s, a call 1.1 s.
    const browser = await puppeteer.launch({
        ...launch,
        headless: true,
        userDataDir: profile,
        protocolTimeout: 30000,
    });
    // A new window: Firefox holds background tabs' timers to one a second.
    const page = await browser.newPage({type: 'window'});
    page.setDefaultTimeout(20000);
    await page.evaluateOnNewDocument(install_page_hooks);
    let size = null;
    page.on('request', request => driver.page_requests.push(request.url()));
    const driver = {
        name,
        browser,
        page,
        file_base: pathToFileURL(site + '/').href,
        can_emulate: launch.browser === 'chrome',
        page_requests: [],

        // Loads index.html with the hooks installed first, the clock at
        // `clock` and moving on by `step` at each reading. The query is
        // the address's count, clean its clean=1; `before` also runs first,
        // for this load only.
        async load({clock, step, query, clean, base, viewport, before}) {
            const extra = before ? await page.evaluateOnNewDocument(before) : null;
            const wanted = viewport || {width: 800, height: 600};
            if (JSON.stringify(size) !== JSON.stringify(wanted)) {
                await page.setViewport(wanted);
                size = wanted;
            }
            driver.page_requests = [];
            await page.goto(page_url(base || driver.file_base, {query, clean, clock, step}));
            if (extra) await page.removeScriptToEvaluateOnNewDocument(extra.identifier);
        },
        // Runs the source in every page loaded from now on.
        add_to_every_page: source => page.evaluateOnNewDocument(source),
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        press: key => page.keyboard.press(key),
        type: text => page.keyboard.type(text),
        async select_all() {
            await page.keyboard.down('Control');
            await page.keyboard.press('KeyA');
            await page.keyboard.up('Control');
        },
        click: selector => page.click(selector),
        screenshot: file => page.screenshot({path: file}),
        async close() {
            await browser.close();
            if (profile) fs.rmSync(profile, {recursive: true, force: true});
        },
    };
    return driver;
}
