// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// What every browser runs in the page before the page's own script: the
// clock, and a record of the page's errors and of anything its
// Content-Security-Policy blocked. The function is sent as its source, so
// it uses nothing from outside itself; it takes its settings from the
// address (page_url), which the page itself reads only for its count.
//
// The page's clock answers test_clock, then moves on by test_step at each
// reading; clock.after(n) resolves once the page has read it n more times.
// Every wait the page's script asks a timer for is noted in clock.waits,
// and the kind of timer in clock.timers (told from a driver's own timers
// by the caller in its stack), so a case can tell a pause cut into slices
// from one long sleep, and a timer a hidden tab holds back from one it
// does not.
export function install_page_hooks() {
    const query = new URLSearchParams(location.search);
    if (!query.has('test_clock')) return;
    const start = Number(query.get('test_clock'));
    const step = Number(query.get('test_step'));
    const clock = {ms: start, step, reads: 0, waiting: [], waits: [], timers: new Set()};
    clock.after = n =>
        new Promise(resolve => {
            clock.waiting.push({reads: clock.reads + n, resolve});
        });
    Date.now = () => {
        const now = clock.ms;
        clock.ms += clock.step;
        clock.reads += 1;
        clock.waiting = clock.waiting.filter(w =>
            clock.reads >= w.reads ? (w.resolve(), false) : true,
        );
        return now;
    };
    window.test_clock = clock;
    const note_wait = (how, ms) => {
        if (/jokemsg\.js/.test(new Error().stack)) {
            clock.waits.push(ms);
            clock.timers.add(how);
        }
    };
    window.test_timeout = window.setTimeout.bind(window);
    const timeout = window.setTimeout;
    window.setTimeout = function (callback, ms, ...rest) {
        note_wait('setTimeout', ms);
        return timeout.call(window, callback, ms, ...rest);
    };
    if (window.Worker) {
        const post = Worker.prototype.postMessage;
        Worker.prototype.postMessage = function (message, ...rest) {
            note_wait('worker', message && message.ms);
            return post.call(this, message, ...rest);
        };
    }
    if (window.Atomics && Atomics.waitAsync) {
        const wait_async = Atomics.waitAsync;
        Atomics.waitAsync = function (cell, index, value, ms) {
            note_wait('Atomics.waitAsync', ms);
            return wait_async.call(Atomics, cell, index, value, ms);
        };
    }
    window.test_errors = [];
    window.addEventListener('error', event => {
        window.test_errors.push(String(event.message));
    });
    window.addEventListener('unhandledrejection', event => {
        window.test_errors.push(String(event.reason));
    });
    document.addEventListener('securitypolicyviolation', event => {
        window.test_errors.push(`blocked by ${event.violatedDirective}: ${event.blockedURI}`);
    });
}

// The page's address: its count and clean=1, if any, and the hooks'
// settings.
export function page_url(base, {query, clean, clock, step}) {
    const url = new URL('index.html', base);
    const search = new URLSearchParams();
    if (query !== undefined) search.set('count', query);
    if (clean) search.set('clean', '1');
    search.set('test_clock', String(clock));
    search.set('test_step', String(step));
    url.search = '?' + search.toString();
    return url.href;
}
