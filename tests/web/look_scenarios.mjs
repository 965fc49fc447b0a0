// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What the page looks like and what it does without its script or its
// module, in the browsers puppeteer drives: the phone's width, both
// colour schemes, paper, and the failure paths. Screenshots are left for
// a person to look at.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {STEP, seed_12345, seed_9628} from './cases.mjs';
import {check} from './check.mjs';
import {check_no_errors, named_cases, page_state, wait_for_state} from './scenarios.mjs';

const phone = {width: 375, height: 667};
const desktop = {width: 1280, height: 800};

// Resolves in the page once two frames have passed: the output scrolls on
// the next one.
const after_frames = driver =>
    driver.evaluate(
        () => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    );

async function save_screenshot(driver, label, dir, name) {
    const file = path.join(dir, name);
    await driver.screenshot(file);
    check(
        `${label}: ${file} is a PNG`,
        '89504e47',
        fs.readFileSync(file).subarray(0, 4).toString('hex'),
    );
}

// On a phone's width: nothing wider than the screen, the output scrolled
// to its end, targets big enough for a finger, and what assistive
// technology and the keyboard need.
async function layout_case(driver, label) {
    await driver.load({clock: seed_12345, step: STEP, query: '40', viewport: phone});
    await wait_for_state(driver, 'done');
    await after_frames(driver);
    const facts = await driver.evaluate(() => {
        const output = document.getElementById('output');
        const style = getComputedStyle(output);
        const all = selector => [...document.querySelectorAll(selector)];
        return {
            narrow: document.documentElement.scrollWidth <= window.innerWidth,
            overflows: output.scrollHeight > output.clientHeight,
            at_end: output.scrollHeight - output.scrollTop - output.clientHeight < 2,
            live: all('[aria-live]').map(e => e.id),
            roles: all('[role]').map(e => `${e.id}=${e.getAttribute('role')}`),
            outline: [
                all('main').length,
                all('h1').length,
                all('main h1, main form, main pre').length,
            ],
            small: all('input, button')
                .map(e => e.getBoundingClientRect())
                .filter(r => r.width < 44 || r.height < 44).length,
            names: all('input, button').map(e =>
                e.labels.length ? e.labels[0].textContent : e.textContent,
            ),
            look: [style.whiteSpace, style.tabSize, style.fontFamily],
            mode: document.compatMode,
        };
    });
    check(`${label}: no wider than the screen`, true, facts.narrow);
    check(`${label}: output scrolled to its end`, [true, true], [facts.overflows, facts.at_end]);
    check(`${label}: the output is the one aria-live region`, ['output'], facts.live);
    check(`${label}: a log and a polite status`, ['status=status', 'output=log'], facts.roles);
    check(
        `${label}: one main holding the heading, the form and the output`,
        [1, 1, 3],
        facts.outline,
    );
    check(`${label}: controls at least 44 px either way`, 0, facts.small);
    check(
        `${label}: controls named`,
        ['Count', 'Run', 'Stop', 'Leave out sexual, self-harm, violent and slurring messages'],
        facts.names,
    );
    check(`${label}: console look`, ['pre-wrap', '8', 'monospace'], facts.look);
    check(`${label}: standards mode`, 'CSS1Compat', facts.mode);
    const order = [];
    for (let i = 0; i < 4; ++i) {
        await driver.press('Tab');
        order.push(await driver.evaluate(() => document.activeElement.id));
    }
    check(
        `${label}: tab order (Stop is off after a run)`,
        ['count', 'run', 'clean', 'output'],
        order,
    );
    await check_no_errors(label, driver);
}

// Both schemes, as the system asks, on a desktop's and a phone's screen,
// after a run with tabs and quotes.
async function schemes_case(driver, label, context) {
    for (const scheme of context.schemes) {
        if (driver.can_emulate)
            await driver.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
        for (const [size, viewport] of [
            ['desktop', desktop],
            ['phone', phone],
        ]) {
            await driver.load({clock: seed_9628, step: STEP, query: '4', viewport});
            await wait_for_state(driver, 'done');
            await after_frames(driver);
            const colours = await driver.evaluate(() => [
                getComputedStyle(document.documentElement).backgroundColor,
                getComputedStyle(document.getElementById('output')).color,
            ]);
            check(
                `${label}: ${scheme} ${size} colours`,
                scheme === 'dark'
                    ? ['rgb(0, 0, 0)', 'rgb(192, 192, 192)']
                    : ['rgb(255, 255, 255)', 'rgb(26, 26, 26)'],
                colours,
            );
            await save_screenshot(
                driver,
                label,
                context.screenshots,
                `${driver.name}-${size}-${scheme}.png`,
            );
        }
    }
    if (driver.can_emulate) await driver.page.emulateMediaFeatures([]);
    await check_no_errors(label, driver);
}

// On paper, even from the dark scheme: every message of a long run, dark
// on white, over many pages, and no controls. The first page is left as
// a picture.
async function print_case(driver, label, context) {
    await driver.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
    await driver.load({clock: seed_12345, step: STEP, query: '200', viewport: desktop});
    await wait_for_state(driver, 'done');
    await driver.page.emulateMediaType('print');
    const printed = await driver.evaluate(() => {
        const shown = selector =>
            getComputedStyle(document.querySelector(selector)).display !== 'none';
        return [
            shown('#controls'),
            shown('.status'),
            getComputedStyle(document.documentElement).backgroundColor,
            getComputedStyle(document.getElementById('output')).color,
        ];
    });
    check(
        `${label}: no controls, dark on white`,
        [false, false, 'rgb(255, 255, 255)', 'rgb(0, 0, 0)'],
        printed,
    );
    await driver.page.emulateMediaType(null);
    const pdf = path.join(context.screenshots, `${driver.name}-print.pdf`);
    await driver.page.pdf({path: pdf, format: 'A4', printBackground: true});
    await driver.page.emulateMediaFeatures([]);
    const pages = Number(
        /Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], {encoding: 'utf8'}))[1],
    );
    // 200 messages are 400 lines at least: more than five A4 pages of 16 px
    // text, where a box that scrolls would print one.
    check(`${label}: all 200 messages on paper (${pages} pages)`, true, pages >= 5);
    execFileSync('pdftoppm', [
        '-png',
        '-r',
        '60',
        '-f',
        '1',
        '-l',
        '1',
        '-singlefile',
        pdf,
        pdf.replace(/\.pdf$/, ''),
    ]);
    check(`${label}: first page as PNG`, true, fs.existsSync(pdf.replace(/\.pdf$/, '.png')));
    await check_no_errors(label, driver);
}

// Without WebAssembly: a plain line in the status, and Run does nothing.
async function no_webassembly_case(driver, label) {
    await driver.load({
        clock: seed_12345,
        step: STEP,
        query: '2',
        before: () => {
            delete window.WebAssembly;
        },
    });
    await driver.evaluate(() => {
        window.still_here = true;
    });
    await driver.evaluate(() => document.getElementById('count').focus());
    await driver.press('Enter');
    const result = await page_state(driver);
    check(
        `${label}: says why`,
        ['failed', 'cannot run: this browser has no WebAssembly', ''],
        [result.state, result.status, result.output],
    );
    check(
        `${label}: Run is off and the page stays`,
        [true, true],
        await driver.evaluate(() => [
            document.getElementById('run').disabled,
            window.still_here === true,
        ]),
    );
    await check_no_errors(label, driver);
}

// Without JavaScript: the noscript line shows, and Enter in the field does
// not send the form, whose Run button is off.
async function no_script_case(driver, label) {
    const page = driver.page;
    await page.setJavaScriptEnabled(false);
    try {
        const url = new URL('index.html', driver.file_base).href;
        await page.goto(url);
        const shown = await page.$eval('main', main => main.innerText);
        check(
            `${label}: says it needs JavaScript`,
            true,
            shown.includes('This page needs JavaScript to run the program.'),
        );
        check(`${label}: Run is off`, true, await page.$eval('#run', run => run.disabled));
        await page.focus('#count');
        const navigation = page.waitForNavigation({timeout: 1000}).catch(() => null);
        await page.keyboard.press('Enter');
        check(
            `${label}: Enter leaves the page as it is`,
            [null, url],
            [await navigation, page.url()],
        );
    } finally {
        await page.setJavaScriptEnabled(true);
    }
}

// Paper and a page without script need Chromium's emulation.
export const look_part = launch =>
    named_cases([
        layout_case,
        no_webassembly_case,
        ...(launch.emulates ? [print_case, no_script_case] : []),
    ]);
// Named after the schemes of the launch: Firefox has a launch for each.
export const scheme_part = launch =>
    named_cases([schemes_case]).map(one => ({
        ...one,
        name: `schemes ${launch.schemes.join(' and ')}`,
    }));
