// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The command lines the page runs: every row of tests/cases.tsv for the
// web, given as a visitor gives it, and the few only the page has. Each
// is the clock it starts from, how it is given, what it must print (the
// core's bytes) and the status it must end with.
import {core_output} from './core.mjs';
import {read_cases} from './table.mjs';

// Only the second within the minute and the millisecond make the seed.
export const seed_0 = Date.UTC(2026, 11, 21, 12, 34, 0, 0);
export const seed_12345 = Date.UTC(2026, 11, 21, 12, 34, 12, 345);
export const seed_9628 = Date.UTC(2026, 11, 21, 12, 34, 9, 628);
// Its first five values pick messages a clean run leaves out.
const seed_34264 = Date.UTC(2026, 11, 21, 12, 34, 34, 264);
// A negative number of milliseconds, in the last second of a minute:
// a reading that truncated toward zero, not down, would take it for
// second 0 and -655 ms, and seed 64881 instead of 59345.
const before_1970 = Date.UTC(1969, 6, 20, 20, 17, 59, 345);
export const STEP = 11000;
export const SLICE_MS = 250;

// The milliseconds within the minute, counted up from its start before
// 1970 too.
export const seed_of = clock => ((clock % 60000) + 60000) % 60000;

const utf8 = new TextDecoder('utf-8', {fatal: true});

// A row as a visitor gives it: a leading --clean ticks the box, and the
// one argument left goes into the field, which is always one argument.
export function page_input(row) {
    let words;
    try {
        words = row.arguments.map(bytes => utf8.decode(bytes));
    } catch (error) {
        return {skip: 'its arguments are not UTF-8 text, which the field cannot hold'};
    }
    const clean = words[0] === '--clean';
    const rest = clean ? words.slice(1) : words;
    if (rest.length !== 1) {
        const what = rest.length === 0 ? 'no argument' : `${rest.length} arguments`;
        return {
            words,
            skip: `${what}${clean ? ' after --clean' : ''}: the page's field is one argument`,
        };
    }
    return {words, clean, argument: rest[0]};
}

// What the status says after a run: a text printed instead of messages
// is done; a count that is no number (blanks, a sign, then a digit, as
// the core reads one) says what the field takes.
export const NOT_A_NUMBER = 'no messages: the Count field takes a whole number, such as 3';
function status_of(count, argument) {
    if (count === null) return 'done';
    if (count === 0 && !/^[ \t]*[-+]?[0-9]/.test(argument)) return NOT_A_NUMBER;
    return `${count} of ${count} message${count === 1 ? '' : 's'}`;
}

// The core's usage, which the page answers with its own help, whatever
// the arguments that asked for it.
const usage = () => core_output(0, ['--help']);

// Keys would move the focus at a tab and send the form at a line break.
const typable = text => !/[\t\n\r]/.test(text);

// Each row twice, as the page takes input: in the address (count=, and
// clean=1 for the box), and typed into the field then sent with Enter,
// or with Run after the box is ticked by a click. A row whose claim
// fails is run_tests.mjs's to report, and runs nowhere.
function table_cases() {
    const cases = [];
    for (const row of read_cases('web').rows.filter(one => one.problem === '')) {
        const input = page_input(row);
        const common = {
            name: row.name,
            clock: row.clock,
            status: status_of(row.count, input.argument),
            help: row.output === usage(),
        };
        if (input.skip) {
            cases.push({...common, skip: input.skip});
            continue;
        }
        const expected = () => row.output;
        cases.push({
            ...common,
            way: 'address',
            expected,
            start: {query: input.argument, clean: input.clean},
        });
        cases.push({
            ...common,
            way: 'typed',
            expected,
            start: {typed: input.argument, tick: input.clean},
            skip: typable(input.argument)
                ? undefined
                : 'a tab or a line break, which keys do not type into the field',
        });
    }
    return cases;
}

// More memory than the module has free past its data when it starts:
// the digits at the end are read only if all of it arrived.
const long_argument = ' '.repeat(131069) + '+2';

// What only the page has: a clock before 1970, an argument longer than
// any command line takes, and the box's ways.
const page_cases = [
    ['seed and pause before 1970', before_1970, ['2'], {query: '2'}, '2 of 2 messages'],
    [
        'argument of 131071 characters',
        seed_12345,
        ['+2'],
        {query: long_argument},
        '2 of 2 messages',
    ],
    [
        'clean=1 ticks the box for Run',
        seed_34264,
        ['--clean', '1'],
        {clean: true, run: true},
        '1 of 1 message',
    ],
    ['the box is off by default', seed_34264, ['3'], {query: '3'}, '3 of 3 messages'],
    [
        'ticked: --clean in the field too is one clean message',
        seed_34264,
        ['--clean', '--clean'],
        {typed: '--clean', tick: true},
        '1 of 1 message',
    ],
].map(([name, clock, words, start, status]) => ({
    name,
    clock,
    start,
    status,
    expected: () => core_output(seed_of(clock), words),
}));

export const argument_cases = () => [...table_cases(), ...page_cases];
