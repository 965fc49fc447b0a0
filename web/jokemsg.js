// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The browser's platform for the WebAssembly build (web/platform_web.cpp):
// the clock, the keyboard, the output and the wait between two messages.
// Each run is a fresh instance of the module, as each start of the program
// is a fresh process; Stop drops it, as the break key ends the program.
'use strict';
(function () {
    // A wait is cut into slices: Date.now() follows the system clock when it
    // is set, a timer does not, and the pause must end at the first reading
    // at or past its target either way.
    var SLICE_MS = 250;
    var NORMAL = 0;
    var UNWINDING = 1;

    var field = document.getElementById('count');
    var clean_box = document.getElementById('clean');
    var run_button = document.getElementById('run');
    var stop_button = document.getElementById('stop');
    var status = document.getElementById('status');
    var next = document.getElementById('next');
    var output = document.getElementById('output');
    var help = document.getElementById('help');
    var key_pressed = false;
    var current = null;
    var scroll_pending = false;

    // The form never reloads the page, whatever else fails.
    document.getElementById('controls').addEventListener('submit', function (event) {
        event.preventDefault();
        if (typeof WebAssembly === 'object') start(field.value, clean_box.checked);
    });
    if (typeof WebAssembly !== 'object') {
        status.dataset.state = 'failed';
        status.textContent = 'cannot run: this browser has no WebAssembly';
        return;
    }
    run_button.disabled = false;

    var decoder = new TextDecoder();
    var encoder = new TextEncoder();
    // Made at the first run, not at the load: a page that is only looked
    // at compiles nothing and starts no worker.
    var timer = null;

    function decode_base64(text) {
        var binary = atob(text);
        var bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    var module_ready = null;

    // A hidden tab holds its timers to about one a second, so a pause would
    // end up to a second late. A worker's timers are not held back; where a
    // page opened from disk may not start one (Chromium), a wait on shared
    // memory is not held back either; setTimeout is what is left. Each wait
    // calls back with its id, unless cancelled first.
    function make_timer() {
        var pending = {};
        var last_id = 0;
        var worker = null;
        var cell = null;
        function fire(id) {
            var callback = pending[id];
            delete pending[id];
            if (callback) callback.done();
        }
        function wait_here(id, ms) {
            if (cell) {
                Promise.resolve(Atomics.waitAsync(cell, 0, 0, ms).value).then(function () {
                    fire(id);
                });
            } else {
                setTimeout(fire, ms, id);
            }
        }
        try {
            worker = new Worker('jokemsg-timer.js');
            worker.onmessage = function (event) {
                fire(event.data);
            };
            // A worker that cannot load drops the waits it was given.
            worker.onerror = function (event) {
                event.preventDefault();
                worker = null;
                for (var id in pending) wait_here(id, pending[id].ms);
            };
        } catch (error) {
            worker = null;
        }
        if (!worker && typeof Atomics === 'object' && Atomics.waitAsync) {
            try {
                var memory = new WebAssembly.Memory({initial: 1, maximum: 1, shared: true});
                cell = new Int32Array(memory.buffer);
            } catch (error) {
                cell = null;
            }
        }
        return {
            wait: function (ms, done) {
                var id = ++last_id;
                pending[id] = {ms: ms, done: done};
                if (worker) worker.postMessage({id: id, ms: ms});
                else wait_here(id, ms);
                return id;
            },
            cancel: function (id) {
                delete pending[id];
            },
        };
    }

    function read_text(memory, address) {
        var bytes = new Uint8Array(memory.buffer, address);
        return decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
    }

    // The module makes room for the field's text, of any length; growing
    // its memory leaves the buffer of before behind.
    function place_argument(exports, text) {
        var bytes = encoder.encode(text);
        var address = exports.argument_room(bytes.length);
        new Uint8Array(exports.memory.buffer, address, bytes.length).set(bytes);
        return address;
    }

    // Once a frame: reading the height after every message would lay the
    // page out again for each of a burst of them.
    function keep_to_bottom() {
        if (scroll_pending) return;
        scroll_pending = true;
        requestAnimationFrame(function () {
            scroll_pending = false;
            output.scrollTop = output.scrollHeight;
        });
    }

    // Blanks, a sign, then a digit, as the core reads a count: anything
    // else is no number at all, where 0 and 65536 are numbers of none.
    function is_number(text) {
        return /^[ \t]*[-+]?[0-9]/.test(text);
    }

    // A run that printed a text of its own (--help, --version, --list)
    // asked for no messages, so the status does not count them. One that
    // printed nothing for a text that is no number says what the field
    // takes, since nothing else on the page would.
    function describe(run, state) {
        if (run.exports === null) return '';
        var text = run.written + ' of ' + run.total + (run.total === 1 ? ' message' : ' messages');
        if (run.printed && run.written === 0) text = 'done';
        else if (state === 'done' && run.written === 0 && !is_number(run.text))
            text = 'no messages: the Count field takes a whole number, such as 3';
        return state === 'stopped' ? text + ', stopped' : text;
    }

    function show(run, state) {
        status.dataset.state = state;
        var text = describe(run, state);
        // The same words again would be announced again.
        if (status.textContent !== text) status.textContent = text;
        next.textContent = '';
        var had_focus = document.activeElement === stop_button;
        stop_button.disabled = state !== 'running';
        if (had_focus && stop_button.disabled) run_button.focus();
    }

    // Beside the status, not in it: a live region that changed every
    // second would be read out every second.
    function show_countdown(target_ms, now) {
        var text = 'next in ' + Math.max(Math.ceil((target_ms - now) / 1000), 0) + ' s';
        if (next.textContent !== text) next.textContent = text;
    }

    function imports(run) {
        return {
            page: {
                clock: function () {
                    return Date.now();
                },
                key_pressed: function () {
                    var pressed = key_pressed;
                    key_pressed = false;
                    return pressed;
                },
                write: function (text) {
                    output.append('\n' + read_text(run.exports.memory, text) + '\n');
                    keep_to_bottom();
                    run.written += 1;
                    show(run, 'running');
                },
                print: function (text) {
                    var memory = run.exports.memory;
                    var printed = read_text(memory, text);
                    // The help is read from its start, a listing from its end.
                    if (printed === read_text(memory, run.exports.usage_text())) {
                        output.append(help.content.cloneNode(true));
                    } else {
                        output.append(printed);
                        keep_to_bottom();
                    }
                    run.printed = true;
                },
                sleep: function (target_ms, buffer) {
                    var exports = run.exports;
                    if (exports.asyncify_get_state() !== NORMAL) {
                        exports.asyncify_stop_rewind();
                        return;
                    }
                    var now = Date.now();
                    var wait = Math.min(Math.max(target_ms - now, 0), SLICE_MS);
                    show_countdown(target_ms, now);
                    exports.asyncify_start_unwind(buffer);
                    run.timer = timer.wait(wait, function () {
                        exports.asyncify_start_rewind(buffer);
                        resume(run);
                    });
                },
            },
        };
    }

    // Runs until the program ends or unwinds to wait.
    function resume(run) {
        var exports = run.exports;
        try {
            exports.run(run.argument, run.clean);
        } catch (error) {
            fail(run, error);
            return;
        }
        if (exports.asyncify_get_state() === UNWINDING) {
            exports.asyncify_stop_unwind();
            return;
        }
        finish(run, 'done');
    }

    function fail(run, error) {
        finish(run, 'failed');
        status.textContent = 'cannot run: ' + error;
    }

    function finish(run, state) {
        timer.cancel(run.timer);
        if (current === run) current = null;
        show(run, state);
    }

    // The count field stays one argument; the box puts --clean before it.
    function start(text, clean) {
        if (!timer) {
            timer = make_timer();
            module_ready = WebAssembly.compile(decode_base64(jokemsg_module));
        }
        if (current) finish(current, 'stopped');
        var run = {
            exports: null,
            text: text,
            argument: 0,
            clean: clean ? 1 : 0,
            timer: 0,
            written: 0,
            total: 0,
            printed: false,
        };
        current = run;
        output.textContent = '';
        show(run, 'running');
        module_ready
            .then(function (module) {
                return WebAssembly.instantiate(module, imports(run));
            })
            .then(function (instance) {
                if (current !== run) return;
                run.exports = instance.exports;
                run.argument = place_argument(run.exports, text);
                run.total = run.exports.count(run.argument);
                resume(run);
            })
            .catch(function (error) {
                fail(run, error);
            });
    }

    // Noted, never taken: the page's keys still do what they do.
    document.addEventListener(
        'keydown',
        function () {
            key_pressed = true;
        },
        true
    );
    stop_button.addEventListener('click', function () {
        if (current) finish(current, 'stopped');
    });

    // As on the command line: the address's count starts a run at once,
    // a clean one when clean=1 ticks the box. The field drops line breaks,
    // which the address may hold, so the run takes the address's text
    // itself.
    var query = new URLSearchParams(location.search);
    if (query.get('clean') === '1') clean_box.checked = true;
    if (query.has('count')) {
        field.value = query.get('count');
        start(query.get('count'), clean_box.checked);
    }
})();
