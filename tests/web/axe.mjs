// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// axe-core in every state a visitor meets: idle, in a pause, after a run;
// a desktop's and a phone's width; in each colour scheme the browser is
// given. The AAA contrast rule (7:1) is added to the defaults, and any
// violation fails.
import fs from 'node:fs';
import {createRequire} from 'node:module';

import {STEP, seed_0, seed_12345} from './cases.mjs';
import {check} from './check.mjs';
import {first_messages, wait_for_output, wait_for_state} from './scenarios.mjs';

const require = createRequire(import.meta.url);
const axe_source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// name | what brings the page there
const states = [
    ['idle', (driver, viewport) => driver.load({clock: seed_12345, step: STEP, viewport})],
    [
        'in a pause',
        async (driver, viewport) => {
            await driver.load({clock: seed_0, step: 0, query: '3', viewport});
            await wait_for_output(driver, first_messages(seed_0, 1));
        },
    ],
    [
        'after a run',
        async (driver, viewport) => {
            await driver.load({clock: seed_12345, step: STEP, query: '3', viewport});
            await wait_for_state(driver, 'done');
        },
    ],
];
const viewports = [
    ['desktop', {width: 1280, height: 800}],
    ['phone', {width: 375, height: 667}],
];

const violations = driver =>
    driver.evaluate(async () => {
        const result = await window.axe.run(document, {
            rules: {'color-contrast-enhanced': {enabled: true}},
        });
        return result.violations.map(
            v => `${v.id}: ${v.nodes.map(node => node.target.join(' ')).join(', ')}`,
        );
    });

// Loaded by the driver into every page, not by a script element, so the
// page's CSP has no say in it.
async function load_axe(driver) {
    if (!driver.has_axe) {
        await driver.add_to_every_page(axe_source);
        driver.has_axe = true;
    }
}

// A part of run_tests.mjs: a case for each scheme of the launch, width
// and state.
export const axe_part = launch =>
    launch.schemes.flatMap(scheme =>
        viewports.flatMap(([size, viewport]) =>
            states.map(([state, reach]) => ({
                name: `axe ${scheme} ${size} ${state}`,
                async run(driver, label) {
                    await load_axe(driver);
                    if (driver.can_emulate)
                        await driver.page.emulateMediaFeatures([
                            {name: 'prefers-color-scheme', value: scheme},
                        ]);
                    try {
                        await reach(driver, viewport);
                        check(
                            `${label}: the scheme asked for`,
                            scheme === 'dark',
                            await driver.evaluate(
                                () => matchMedia('(prefers-color-scheme: dark)').matches,
                            ),
                        );
                        check(`${label}: violations`, [], await violations(driver));
                    } finally {
                        if (driver.can_emulate) await driver.page.emulateMediaFeatures([]);
                    }
                },
            })),
        ),
    );
