// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// Prints Lighthouse's performance score for the page served on 127.0.0.1,
// in Debian's Chromium, on the mobile and the desktop presets: each run's
// score and their median, with the metrics of the median run. A score is a
// measurement of this machine as much as of the page: the other work of a
// busy machine lands in it as blocking time (on a 2-core machine the page
// scored 97 alone and about 80 beside another stage of the suite), so
// take it on a quiet one.
// Usage: node bench/lighthouse.mjs SITE_DIR [RUNS]
// Needs the tests' packages: (cd tests/web && npm ci).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {lighthouse_scores} from '../tests/web/lighthouse.mjs';
import {serve} from '../tests/web/serve.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
const runs = Number(process.argv[3] || 5);
const out = fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-lighthouse-'));

const METRICS = [
    'first-contentful-paint',
    'largest-contentful-paint',
    'total-blocking-time',
    'cumulative-layout-shift',
    'speed-index',
];

const host = await serve(site);
try {
    for (const preset of ['mobile', 'desktop']) {
        const results = [];
        for (let i = 0; i < runs; ++i) {
            const {
                report,
                scores: {performance},
            } = await lighthouse_scores(host.base, preset, ['performance'], out);
            const metrics = METRICS.map(id => `${id} ${report.audits[id].displayValue}`);
            results.push({performance, metrics});
        }
        const sorted = [...results].sort((a, b) => a.performance - b.performance);
        const median = sorted[Math.floor((sorted.length - 1) / 2)];
        console.log(
            `lighthouse ${preset}: performance ${median.performance} (median of ${runs}: ` +
                `${results.map(r => r.performance).join(', ')}); ${median.metrics.join(', ')}`,
        );
    }
} finally {
    await host.close();
    fs.rmSync(out, {recursive: true, force: true});
}
