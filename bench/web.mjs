// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Prints the page's size with everything it loads, and how soon its first
// message is there: index.html?count=1 opened from disk on the real clock,
// in headless Chromium and Firefox, timed by the page's own clock from the
// load event to the message and to the first frame drawn after it. Medians
// of RUNS loads, each in a new window.
// Usage: node bench/web.mjs SITE_DIR [RUNS]
// Needs the tests' packages: (cd tests/web && npm ci).
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {list_browsers, median, puppeteer} from './browsers.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
const runs = Number(process.argv[3] || 11);

const files = fs.readdirSync(site).sort();
let total = 0;
for (const file of files) {
    const size = fs.statSync(path.join(site, file)).size;
    total += size;
    console.log(`${file.padEnd(16)} ${String(size).padStart(6)} bytes`);
}
console.log(
    `${'in all'.padEnd(16)} ${String(total).padStart(6)} bytes (${(total / 1024).toFixed(1)} KiB)`,
);

// Runs in the page before its script: notes when the output first holds
// text, then when the next frame starts.
function watch_first_message() {
    window.first_message = new Promise(resolve => {
        const observer = new MutationObserver(() => {
            const output = document.getElementById('output');
            if (!output || output.textContent === '') return;
            observer.disconnect();
            const written = performance.now();
            requestAnimationFrame(() => resolve({written, drawn: performance.now()}));
        });
        observer.observe(document, {childList: true, subtree: true, characterData: true});
    });
}

const browsers = list_browsers();
const url = pathToFileURL(path.join(site, 'index.html')).href + '?count=1';
for (const [name, options] of browsers) {
    const browser = await puppeteer.launch({...options, headless: true});
    const written = [];
    const drawn = [];
    for (let i = 0; i < runs; ++i) {
        const page = await browser.newPage({type: 'window'});
        await page.evaluateOnNewDocument(watch_first_message);
        await page.goto(url, {waitUntil: 'load'});
        const times = await page.evaluate(async () => {
            const {written, drawn} = await window.first_message;
            const load = performance.getEntriesByType('navigation')[0].loadEventStart;
            return {written: written - load, drawn: drawn - load};
        });
        written.push(times.written);
        drawn.push(times.drawn);
        await page.close();
    }
    await browser.close();
    console.log(
        `${name}: first message ${median(written).toFixed(1)} ms after the load event, ` +
            `drawn by ${median(drawn).toFixed(1)} ms (medians of ${runs}; ` +
            `range ${Math.min(...drawn).toFixed(1)} to ${Math.max(...drawn).toFixed(1)} ms)`,
    );
}
