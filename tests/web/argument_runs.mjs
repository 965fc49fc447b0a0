// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// One run of the page per case of cases.mjs, on any driver, judged where
// it runs: the output is the core's bytes, or the page's help where the
// core printed its usage, and the status says what the run printed.
import {STEP, argument_cases} from './cases.mjs';
import {check} from './check.mjs';
import {page_help, page_state, type_over, wait_for_state} from './scenarios.mjs';

// Starts the case's run, waits until it ends, and returns what it left.
async function run_case(driver, clock, start) {
    await driver.load({clock, step: STEP, query: start.query, clean: start.clean});
    if (start.typed !== undefined) {
        await driver.press('Tab');
        await type_over(driver, start.typed);
    }
    if (start.tick) await driver.click('#clean');
    if (start.tick || start.run) await driver.click('#run');
    else if (start.typed !== undefined) await driver.press('Enter');
    // A run that fails is judged at once, by the status it shows.
    await wait_for_state(driver, ['done', 'failed']);
    return page_state(driver);
}

// A part of run_tests.mjs: the cases, each named as its row, so that
// JOKEMSG_CASES picks a row for every way and engine.
export const argument_part = () =>
    argument_cases().map(one => ({
        name: one.name,
        label: one.way ? `${one.name} (${one.way})` : one.name,
        skip: one.skip,
        async run(driver, label) {
            const result = await run_case(driver, one.clock, one.start);
            check(
                `${label}: output`,
                one.help ? await page_help(driver) : one.expected(),
                result.output,
            );
            check(`${label}: status`, one.status, result.status);
            check(`${label}: no script errors or blocked loads`, [], result.errors);
        },
    }));
