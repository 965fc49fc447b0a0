// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The page's timer, run as a worker: a hidden tab holds its own timers to
// about one a second, a worker's it does not, so a pause there still ends
// on its second. Each message is {id, ms}; the id comes back when ms have
// passed.
'use strict';
onmessage = function (event) {
    var id = event.data.id;
    setTimeout(function () {
        postMessage(id);
    }, event.data.ms);
};
