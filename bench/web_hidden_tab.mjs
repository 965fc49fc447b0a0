// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// How late the page's pauses end in a hidden tab (another tab in front),
// on the real clock, with the browsers' background throttling left on as
// a visitor has it. A pause ends at the first reading at or past a whole
// second, so each message after the first shows its lateness as the
// milliseconds past the second it was written in. One run of COUNT
// messages per browser and address (from disk and over http), all at
// once; prints the median and the largest lateness of each.
// Usage: node bench/web_hidden_tab.mjs SITE_DIR [COUNT]
// Needs the tests' packages: (cd tests/web && npm ci).
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {list_browsers, median, puppeteer, repository} from './browsers.mjs';
const {serve} = await import(pathToFileURL(path.join(repository, 'tests/web/serve.mjs')));

const site = path.resolve(process.argv[2] || 'build-web/site');
const count = Number(process.argv[3] || 6);

// Runs in the page before its script: notes when each message arrives.
function watch_messages() {
    window.lateness = [];
    document.addEventListener('DOMContentLoaded', () => {
        new MutationObserver(() => window.lateness.push(Date.now() % 1000)).observe(
            document.getElementById('output'),
            {childList: true},
        );
    });
}

const browsers = list_browsers({
    // puppeteer's defaults turn the throttling off.
    ignoreDefaultArgs: [
        '--disable-background-timer-throttling',
        '--disable-backgrounding-occluded-windows',
        '--disable-renderer-backgrounding',
    ],
});

async function measure(name, options, base) {
    const browser = await puppeteer.launch({...options, headless: true});
    try {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument(watch_messages);
        await page.goto(`${base}index.html?count=${count}`);
        const front = await browser.newPage();
        await front.bringToFront();
        const hidden = await page.evaluate(() => document.visibilityState);
        await page.waitForFunction(
            n => window.lateness.length >= n,
            {timeout: count * 12000 + 10000, polling: 500},
            count,
        );
        // The first message follows the load, not a pause.
        const lateness = (await page.evaluate(() => window.lateness)).slice(1);
        const where = base.startsWith('file:') ? 'from disk' : 'over http';
        return (
            `${name} ${where} (${hidden}): ${lateness.length} pauses ended ` +
            `${median(lateness)} ms late (median), ${Math.max(...lateness)} ms at most ` +
            `[${lateness.join(', ')}]`
        );
    } finally {
        await browser.close();
    }
}

const host = await serve(site);
try {
    const bases = [pathToFileURL(site + '/').href, host.base];
    const lines = await Promise.all(
        browsers.flatMap(([name, options]) => bases.map(base => measure(name, options, base))),
    );
    for (const line of lines) console.log(line);
} finally {
    await host.close();
}
