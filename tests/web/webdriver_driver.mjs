// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// WebKitGTK's MiniBrowser through WebKitWebDriver, plain W3C WebDriver over
// HTTP, in the X server that xvfb-run gives the tests. WebDriver has no
// way to run a script before the page's own, so the page is driven from a
// copy of the site whose index.html loads the hooks first (test-hooks.js,
// from the page's own folder, so its Content-Security-Policy lets it in);
// every other byte is the page's.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {install_page_hooks, page_url} from './page_hooks.mjs';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const KEYS = {Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Control: '\uE009'};

function hooked_copy(site) {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'jokemsg-webkit-'));
    for (const file of fs.readdirSync(site))
        fs.copyFileSync(path.join(site, file), path.join(copy, file));
    const index = path.join(copy, 'index.html');
    const html = fs.readFileSync(index, 'utf8');
    const at = html.indexOf('<script');
    fs.writeFileSync(
        index,
        html.slice(0, at) + '<script src="test-hooks.js"></script>\n' + html.slice(at),
    );
    fs.writeFileSync(
        path.join(copy, 'test-hooks.js'),
        `'use strict';\n(${install_page_hooks})();\n`,
    );
    return copy;
}

const free_port = () =>
    new Promise((resolve, reject) => {
        const server = net.createServer();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const {port} = server.address();
            server.close(() => resolve(port));
        });
    });

async function request(base, method, route, body) {
    const response = await fetch(base + route, {
        method,
        headers: {'Content-Type': 'application/json'},
        body: body === undefined ? undefined : JSON.stringify(body),
        // A hang detector: the slowest request seen on two loaded
        // processors took 1.6 s.
        signal: AbortSignal.timeout(40000),
    });
    const answer = await response.json();
    if (answer.value && answer.value.error)
        throw new Error(
            `WebDriver ${method} ${route}: ${answer.value.error}: ${answer.value.message}`,
        );
    return answer.value;
}

async function start_driver() {
    const port = await free_port();
    const child = spawn('WebKitWebDriver', [`--port=${port}`], {stdio: 'ignore'});
    const base = `http://127.0.0.1:${port}`;
    for (let tries = 0; ; ++tries) {
        try {
            await request(base, 'GET', '/status');
            return {child, base};
        } catch (error) {
            if (tries > 100) {
                child.kill();
                throw error;
            }
            await new Promise(resolve => setTimeout(resolve, 100));
        }
    }
}

export async function launch_webdriver(name, site) {
    const copy = hooked_copy(site);
    const {child, base} = await start_driver();
    let session;
    try {
        session = await request(base, 'POST', '/session', {
            capabilities: {
                alwaysMatch: {
                    'webkitgtk:browserOptions': {
                        binary: MINIBROWSER,
                        args: ['--automation'],
                    },
                },
            },
        });
    } catch (error) {
        child.kill();
        throw error;
    }
    const route = `/session/${session.sessionId}`;
    const call = (method, what, body) => request(base, method, route + what, body);
    const keys = values =>
        call('POST', '/actions', {
            actions: [
                {
                    type: 'key',
                    id: 'keyboard',
                    actions: values.flatMap(([type, value]) => [{type, value}]),
                },
            ],
        });
    const driver = {
        name,
        site: copy,
        file_base: pathToFileURL(copy + '/').href,
        can_emulate: false,

        async load({clock, step, query, clean, base: page_base, viewport}) {
            const size = viewport || {width: 800, height: 600};
            await call('POST', '/window/rect', {width: size.width, height: size.height});
            await call('POST', '/url', {
                url: page_url(page_base || driver.file_base, {query, clean, clock, step}),
            });
        },
        // The function goes as its source; its promise is awaited in the page.
        async evaluate(fn, ...args) {
            const script = `const done = arguments[arguments.length - 1];
                Promise.resolve().then(() => (${fn}).apply(null, [].slice.call(arguments, 0, -1)))
                    .then(value => done({value}), error => done({error: String(error)}));`;
            const answer = await call('POST', '/execute/async', {script, args});
            if (answer.error !== undefined) throw new Error(answer.error);
            return answer.value;
        },
        press: key =>
            keys([
                ['keyDown', KEYS[key]],
                ['keyUp', KEYS[key]],
            ]),
        type: text =>
            keys(
                [...text].flatMap(c => [
                    ['keyDown', c],
                    ['keyUp', c],
                ]),
            ),
        select_all: () =>
            keys([
                ['keyDown', KEYS.Control],
                ['keyDown', 'a'],
                ['keyUp', 'a'],
                ['keyUp', KEYS.Control],
            ]),
        async click(selector) {
            const element = await call('POST', '/element', {
                using: 'css selector',
                value: selector,
            });
            await call('POST', `/element/${Object.values(element)[0]}/click`, {});
        },
        async screenshot(file) {
            fs.writeFileSync(file, Buffer.from(await call('GET', '/screenshot'), 'base64'));
        },
        async close() {
            try {
                await call('DELETE', '');
            } finally {
                child.kill();
                fs.rmSync(copy, {recursive: true, force: true});
            }
        },
    };
    // A hang detector: the slowest script seen on two loaded processors
    // took 1.0 s.
    await call('POST', '/timeouts', {script: 30000});
    return driver;
}
