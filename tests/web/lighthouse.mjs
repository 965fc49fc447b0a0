// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Lighthouse on the page served on 127.0.0.1, in Debian's Chromium, on the
// mobile and the desktop presets: accessibility, best practices and SEO
// must be 100. Those audits look at what the page is, not how fast a
// machine shows it; the performance score, a measurement, is
// bench/lighthouse.mjs's. The reports are left beside the screenshots.
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {promisify} from 'node:util';

import {check} from './check.mjs';

const require = createRequire(import.meta.url);

// Runs Lighthouse on the page at base for the categories given, leaves its
// report in out, and returns it with each category's score out of 100.
// Server-side audits (compression, cache lifetime) weigh nothing in the
// scores: the host chooses them, not the page. robots.txt is the host's
// too, and Lighthouse fetches it from inside the page, where the page's
// CSP (connect-src falls back to 'none') forbids it: the audit is left
// out rather than the CSP loosened for it.
export async function lighthouse_scores(base, preset, categories, out) {
    const report_path = path.join(out, `lighthouse-${preset}.json`);
    const flags = [
        require.resolve('lighthouse/cli/index.js'),
        base + 'index.html',
        `--only-categories=${categories.join(',')}`,
        '--output=json',
        `--output-path=${report_path}`,
        '--quiet',
        '--skip-audits=robots-txt',
        `--chrome-flags=--headless=new --disable-gpu${process.getuid() === 0 ? ' --no-sandbox' : ''}`,
        ...(preset === 'desktop' ? ['--preset=desktop'] : []),
    ];
    const run = () =>
        promisify(execFile)(process.execPath, flags, {
            env: {...process.env, CHROME_PATH: '/usr/bin/chromium'},
            timeout: 120000,
        });
    // A tab that crashes under a busy machine's load is the browser's
    // failure, not the page's, and the browser says so: once more, and
    // the log says it.
    await run().catch(error => {
        if (!/TARGET_CRASHED/.test(String(error))) throw error;
        console.log(`lighthouse ${preset}: the tab crashed (TARGET_CRASHED), once more`);
        return run();
    });
    const report = JSON.parse(fs.readFileSync(report_path, 'utf8'));
    const scores = Object.fromEntries(
        Object.entries(report.categories).map(([name, category]) => [
            name,
            Math.round(category.score * 100),
        ]),
    );
    return {report, scores};
}

// The audits that counted and fell short, which tell why a score is not
// 100.
function below_full_marks(report) {
    return Object.values(report.audits)
        .filter(
            audit =>
                audit.score !== null &&
                audit.score < 1 &&
                audit.scoreDisplayMode !== 'informative' &&
                audit.scoreDisplayMode !== 'notApplicable' &&
                audit.scoreDisplayMode !== 'manual',
        )
        .map(audit => audit.id);
}

const AUDITS = ['accessibility', 'best-practices', 'seo'];

// A part of run_tests.mjs, whose launch is the host serving the site:
// Lighthouse starts a Chromium of its own for each preset.
export const lighthouse_part = () =>
    ['mobile', 'desktop'].map(preset => ({
        name: `lighthouse ${preset}`,
        async run(host, label, {screenshots}) {
            const {report, scores} = await lighthouse_scores(
                host.base,
                preset,
                AUDITS,
                screenshots,
            );
            console.log(`# ${label}: ${JSON.stringify(scores)}`);
            const failed = below_full_marks(report);
            if (failed.length > 0)
                console.log(`# ${label}: audits below full marks: ${failed.join(', ')}`);
            for (const category of AUDITS) check(`${label}: ${category}`, 100, scores[category]);
        },
    }));
