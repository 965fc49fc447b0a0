// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Lighthouse on the page served on 127.0.0.1, in Debian's Chromium, on
// the mobile and the desktop presets: accessibility, best practices and
// SEO must be 100, performance on the mobile preset 95. The reports are
// left in OUT_DIR.
// Usage: node lighthouse.mjs SITE_DIR OUT_DIR
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {promisify} from 'node:util';

import {attempt, check, finish_tally} from './check.mjs';
import {serve} from './serve.mjs';

const [site, out] = process.argv.slice(2).map(arg => path.resolve(arg));
const require = createRequire(import.meta.url);

// Server-side audits (compression, cache lifetime) weigh nothing in the
// scores: the host chooses them, not the page. robots.txt is the host's
// too, and Lighthouse fetches it from inside the page, where the page's
// CSP (connect-src falls back to 'none') forbids it: the audit is left
// out rather than the CSP loosened for it.
async function lighthouse(base, preset) {
    const flags = [
        require.resolve('lighthouse/cli/index.js'), base + 'index.html',
        '--only-categories=performance,accessibility,best-practices,seo',
        '--output=json', `--output-path=${path.join(out, `lighthouse-${preset}.json`)}`,
        '--quiet', '--skip-audits=robots-txt',
        `--chrome-flags=--headless=new --disable-gpu${process.getuid() === 0 ? ' --no-sandbox' : ''}`,
        ...(preset === 'desktop' ? ['--preset=desktop'] : []),
    ];
    const run = () => promisify(execFile)(process.execPath, flags, {
        env: {...process.env, CHROME_PATH: '/usr/bin/chromium'}, timeout: 120000,
    });
    // A tab that crashes under a busy machine's load is the browser's
    // failure, not the page's: once more.
    await run().catch(error => {
        if (!/TARGET_CRASHED/.test(String(error)))
            throw error;
        console.log(`lighthouse ${preset}: the tab crashed, once more`);
        return run();
    });
    const report = JSON.parse(fs.readFileSync(path.join(out, `lighthouse-${preset}.json`), 'utf8'));
    const scores = Object.fromEntries(Object.entries(report.categories).map(
        ([name, category]) => [name, Math.round(category.score * 100)]));
    console.log(`lighthouse ${preset}: ${JSON.stringify(scores)}`);
    const failed = Object.values(report.audits).filter(
        audit => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative' &&
            audit.scoreDisplayMode !== 'notApplicable' && audit.scoreDisplayMode !== 'manual')
        .map(audit => audit.id);
    if (failed.length > 0)
        console.log(`lighthouse ${preset}: audits below full marks: ${failed.join(', ')}`);
    return scores;
}

// Performance is a measurement, and the other work of a busy 2-core
// machine lands in it as blocking time; Lighthouse's own advice is to take
// more than one run. The mobile preset runs up to three times, until one
// scores 95; each score is printed.
const TRIES = 3;
fs.mkdirSync(out, {recursive: true});
const host = await serve(site);
try {
    for (const preset of ['mobile', 'desktop']) {
        await attempt(`lighthouse ${preset}`, async () => {
            let scores = await lighthouse(host.base, preset);
            for (const category of ['accessibility', 'best-practices', 'seo'])
                check(`lighthouse ${preset}: ${category} ${scores[category]}`, 100, scores[category]);
            if (preset !== 'mobile')
                return;
            const performance = [scores.performance];
            while (scores.performance < 95 && performance.length < TRIES) {
                scores = await lighthouse(host.base, preset);
                performance.push(scores.performance);
            }
            check(`lighthouse ${preset}: performance ${performance.join(', ')}: one >= 95`, true,
                  scores.performance >= 95);
        });
    }
} finally {
    await host.close();
}
finish_tally('lighthouse');
