// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The exact-byte cases every browser runs: the clock each starts from,
// the count it is given and everything it must print.
import {execFileSync} from 'node:child_process';

// The console tests' clocks, and two whose first messages hold quotes;
// only the second within the minute and the millisecond make the seed.
export const seed_0 = Date.UTC(2026, 11, 21, 12, 34, 0, 0);
export const seed_12345 = Date.UTC(2026, 11, 21, 12, 34, 12, 345);
export const seed_9601 = Date.UTC(2026, 11, 21, 12, 34, 9, 601);
export const seed_15614 = Date.UTC(2026, 11, 21, 12, 34, 15, 614);
export const seed_9628 = Date.UTC(2026, 11, 21, 12, 34, 9, 628);
// Its first five values pick messages a clean run leaves out.
const seed_34264 = Date.UTC(2026, 11, 21, 12, 34, 34, 264);
const after_2038 = Date.UTC(2040, 5, 1, 10, 20, 12, 345);
// A negative number of milliseconds, in the last second of a minute:
// a reading that truncated toward zero, not down, would take it for
// second 0 and -655 ms, and seed 64881 instead of 59345.
const before_1970 = Date.UTC(1969, 6, 20, 20, 17, 59, 345);
export const STEP = 11000;
export const SLICE_MS = 250;

const messages = {
    m0: 'This is not an error',
    m42: 'Bring me a buffer - I want to be sick',
    m55: 'You have just won a walk on part in the program Fantasy Island',
    m86: 'Quota controlled has terminated itself',
    m94: 'Rated pg -- Minors admitted without perversions',
    m98: 'I love the sensuous way you stroke my keys',
    m123: 'Message from operator (tty06)  HELP!!!',
    m132: '"Yes" is an invalid question for this response',
    m154: 'this message has arrived too late',
    m174: 'there are no correct responses to this question',
    m178: 'forfeit or die!',
    m187: 'that was a tangential remark',
    m198: 'no more processes',
    m217: 'Nice body - Did you just buy yourself a new one?',
    m226: 'use "login" to logout',
    m228: 'Killed\t1\t(/etc/init)',
};
export const expect = names => names.map(name => `\n${messages[name]}\n`).join('');

// The texts the program prints of its own, as the core prints them on the
// fake platform: the page must show the same bytes. Without
// JOKEMSG_EXPECTED (the path of tests/expected_output.cpp's helper) the
// cases that need them are left out.
function core_texts() {
    const program = process.env.JOKEMSG_EXPECTED;
    if (!program) {
        console.log('JOKEMSG_EXPECTED is not set: the --help and --version cases are left out');
        return null;
    }
    const text = argument => execFileSync(program, [argument], {encoding: 'utf8'});
    return {help: text('--help'), version: text('--version')};
}
export const texts = core_texts();

// More memory than the module has free past its data when it starts:
// the digits at the end are read only if all of it arrived.
const long_argument = ' '.repeat(131069) + '+2';

// name | clock | expected: messages, {first, messages} or {text} | count:
// in the address, or typed into the field and sent with Enter; clean=1 in
// the address, or the box ticked by a click and the run started with Run
export const cases = [
    ['count 1', seed_12345, ['m55'], {query: '1'}],
    ['count 2 from seed 0', seed_0, ['m0', 'm154'], {query: '2'}],
    ['count 2 from seed 12345', seed_12345, ['m55', 'm187'], {query: '2'}],
    ['second word ignored', seed_12345, ['m55', 'm187'], {query: '2 9'}],
    ['spaces and sign', seed_12345, ['m55', 'm187'], {query: '  +2xyz'}],
    ['tab then digits', seed_12345, ['m55', 'm187'], {query: '\t2'}],
    ['tabs are printed as tabs', seed_9601, ['m228'], {query: '1'}],
    ['quotes are printed', seed_15614, ['m132', 'm226'], {query: '2'}],
    ['seed and pause after 2038', after_2038, ['m55', 'm187'], {query: '2'}],
    ['seed and pause before 1970', before_1970, ['m217', 'm198'], {query: '2'}],
    ['argument of 131071 characters', seed_12345, ['m55', 'm187'], {query: long_argument}],
    ['zero', seed_12345, [], {query: '0'}],
    ['negative zero', seed_12345, [], {query: '-0'}],
    ['letters', seed_12345, [], {query: 'abc'}],
    ['empty', seed_12345, [], {query: ''}],
    ['65536 wraps to zero', seed_12345, [], {query: '65536'}],
    ['70000 wraps to 4464', seed_12345, {first: 'm55', messages: 4464}, {query: '70000'}],
    ['full-width digit', seed_12345, [], {query: '\uff15'}],
    ['newline is not skipped', seed_12345, [], {query: '\n3'}],
    ['typed: spaces and sign', seed_12345, ['m55', 'm187'], {typed: '  +2xyz'}],
    ['typed: letters', seed_12345, [], {typed: 'abc'}],
    ...(texts === null ? [] : [
        ['--help', seed_12345, {text: 'help'}, {query: '--help'}],
        ['--version', seed_12345, {text: 'version'}, {query: '--version'}],
        ['typed: --help', seed_12345, {text: 'help'}, {typed: '--help'}],
        ['ticked: --help', seed_34264, {text: 'help'}, {typed: '--help', tick: true}],
        ['clean=1: --version', seed_34264, {text: 'version'}, {query: '--version', clean: true}],
    ]),
    // Near misses are counts, and the field is one argument, so
    // "--help 3" is not --help; nor is /? outside DOS and Windows.
    ['-h', seed_12345, [], {query: '-h'}],
    ['--HELP', seed_12345, [], {query: '--HELP'}],
    ['--help=x', seed_12345, [], {query: '--help=x'}],
    ['--versio', seed_12345, [], {query: '--versio'}],
    ['--help 3', seed_12345, [], {query: '--help 3'}],
    ['space then --help', seed_12345, [], {query: ' --help'}],
    ['/?', seed_12345, [], {query: '/?'}],
    // The box leaves out what --clean does, drawing again; off, it is a
    // plain run.
    ['count=3&clean=1', seed_34264, ['m86', 'm174', 'm123'], {query: '3', clean: true}],
    ['clean=1 ticks the box for Run', seed_34264, ['m86'], {clean: true, run: true}],
    ['ticked: 3', seed_34264, ['m86', 'm174', 'm123'], {typed: '3', tick: true}],
    ['the box is off by default', seed_34264, ['m98', 'm94', 'm178'], {query: '3'}],
    ['ticked: --clean in the field is a count of 0', seed_34264, [], {typed: '--clean', tick: true}],
];
