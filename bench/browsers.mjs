// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the page's benchmarks share: the tests' puppeteer, the two
// browsers they launch, and the median they report.
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

export const repository = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(repository, 'tests/web/package.json'));
export const puppeteer = (await import(pathToFileURL(require.resolve('puppeteer-core')))).default;

export const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Each browser's name and launch options; chromium takes the extra
// options given.
export const list_browsers = (chromium = {}) => [
    [
        'chromium',
        {
            browser: 'chrome',
            executablePath: '/usr/bin/chromium',
            args: [
                '--disable-gpu',
                '--no-first-run',
                '--disable-background-networking',
                ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
            ],
            ...chromium,
        },
    ],
    ['firefox', {browser: 'firefox', executablePath: '/usr/bin/firefox-esr'}],
];
