// What the page says of a step of a run, on screen and on paper alike: its
// name, its address, the file its drawing is saved as, and, for the step
// that ends a run that did not end normally, why it ended there. A step is
// { kind: 'line' | 'report' | 'stopped', line, state, marks }: `line` the
// lines of standard output it shows; a stopped step also has `stopped`,
// the host's account of the stop (wasi_host.mjs).
import { cell_names } from './memory.mjs';
import { field_label, fields_of, link_fields, value_fields } from './questions.mjs';

// Standard output's lines as the program ended them, each with its line
// feed; an unfinished last line stays unfinished.
export const lines_of = (text) => text.match(/[^\n]*\n|[^\n]+$/g) ?? [];

// The run's steps, from the host's result: { output_lines, standard
// output's;
// complete, how many of them the program ended; steps, one for each line
// it ended, then the report or the stop, if the run ended in one }.
export function steps_of(result) {
    const output_lines = lines_of(result.stdout);
    const ending = result.stopped ?? result.report;
    // A line left open belongs to the step that ends the run.
    const left_open = ending !== null && !result.stdout.endsWith('\n') && output_lines.length > 0;
    const complete = left_open ? output_lines.length - 1 : output_lines.length;
    const steps = output_lines.slice(0, complete).map((_, i) => ({
        kind: 'line', line: i + 1, state: result.lists?.[i] ?? result.end, marks: result.marks?.[i] ?? null,
    }));
    if (ending !== null) {
        steps.push({
            kind: result.stopped === null ? 'report' : 'stopped', line: output_lines.length, state: ending.state,
            marks: ending.marks, stopped: result.stopped,
        });
    }
    return { output_lines, complete, steps };
}

// "Line 7 of 12", "The report, after line 9 of 9", "Stopped, in line 11":
// `complete` counts the lines the run ended; a step past them stops in a
// line left open.
export function step_name(step, complete) {
    if (step.kind === 'line') {
        return `Line ${step.line} of ${complete}`;
    }
    const what = step.kind === 'report' ? 'The report' : 'Stopped';
    return step.line > complete ? `${what}, in line ${step.line}` : `${what}, after line ${complete} of ${complete}`;
}

// The step's own address in the page.
export const step_fragment = (step) => (step.kind === 'line' ? `#line=${step.line}` : `#${step.kind}`);

// The name its drawing is saved as.
export const drawing_file = (step) => (step.kind === 'line' ? `celdemo-line-${step.line}.svg` : `celdemo-${step.kind}.svg`);

// When the list was drawn.
export const drawn_when = (step) => ({ line: `After line ${step.line}`, report: 'At the report', stopped: 'At the stop' })[step.kind];

// The exit status shown at the end of a run: the program's, or why there
// is none.
export function exit_status(result) {
    if (result.stopped === null) {
        return String(result.status);
    }
    return result.stopped.why === 'trap' ? 'none: the machine stopped the program' : 'none: the page stopped the run';
}

// The value of the cell that a walk came back to.
const came_back_to = (stopped) => stopped.state?.cells.find((cell) => cell.address === stopped.cell)?.value;

// Why a stopped run ended where it did, in plain words.
export function stop_reason(stopped) {
    if (stopped.why === 'cycle') {
        return `The walk came back to the cell holding ${came_back_to(stopped)}, which it had already written on this line: ` +
            'the list has a cycle, and the program would write forever, so the page stopped it.';
    }
    if (stopped.why === 'trap') {
        return 'The program followed a link to an address outside its memory, where nothing can be read or written, ' +
            'so the machine stopped it. A computer stops such a program the same way: ' +
            'a segmentation fault on Linux, an access violation on Windows.';
    }
    return 'The program had written more than a normal run ever does and was still writing: the page stopped it.';
}

// What the line marked as the end of a run did, in words after "Line N
// of celdemo.cpp".
export function failed_words(step) {
    if (step.kind === 'report') {
        return ' stopped the run: what it asked for failed.';
    }
    if (step.stopped.why === 'trap') {
        return ' used an address outside the program\'s memory: the machine stopped the program there.';
    }
    return step.stopped.why === 'cycle'
        ? ` would have written the cell holding ${came_back_to(step.stopped)} again: the page stopped the run there.`
        : ' would have written again: the page stopped the run there.';
}

// Why a change could not be made: the cell that holds the link, or the
// cell it was to point to, was not there yet. The named links are always
// there.
export function change_not_made(skipped) {
    const value = skipped.missing === 'field' ? skipped.field.split('.')[0] : skipped.to.holding;
    return `Nothing was changed: right after line ${skipped.after_line}, there was no cell holding ${value} yet.`;
}

// A field's content in words, as fields_of gives it.
const held_words = (field, held) => {
    if (field.endsWith('.value')) {
        return held === '' ? 'nothing' : held;
    }
    return { unmade: 'no cell yet', stray: 'an address where no cell is', outside: 'an address outside memory' }[held] ?? held;
};

// The fields (as the form names them) that hold something else in the
// list `after` than in the list `before`.
export function changed_fields(before, after) {
    const was = fields_of(before);
    const now = fields_of(after);
    return new Set([...link_fields, ...value_fields].filter((field) => was[field] !== now[field]));
}

// What changed in memory from the list `before` to the list `after`, in
// words, for the ear as much as the eye (no arrow, which a screen reader
// drops): each field that holds something else ("cell2's value from 0 to
// 21"), a cell made, and a cell that no link reaches any more.
export function memory_changes(before, after) {
    const was = fields_of(before);
    const now = fields_of(after);
    const changed = changed_fields(before, after);
    const told = [];
    for (const name of cell_names) {
        if (was[`${name}.value`] === '' && now[`${name}.value`] !== '') {
            told.push(`${name} made, holding ${now[`${name}.value`]}, its link ${held_words('.next', now[`${name}.next`])}`);
        }
    }
    for (const field of changed) {
        if (!(field.startsWith('cell') && was[`${field.split('.')[0]}.value`] === '')) {
            told.push(`${field_label(field)} from ${held_words(field, was[field])} to ${held_words(field, now[field])}`);
        }
    }
    const lost = (state) => new Set(state.cells.filter((found) => !found.reachable && found.name).map((found) => found.name));
    const lost_before = lost(before);
    for (const name of lost(after)) {
        if (!lost_before.has(name)) {
            told.push(`${name} lost: no link reaches it any more`);
        }
    }
    return told;
}

// The one thing said of a step to whoever cannot see it, in this order:
// what the program wrote (or that it wrote nothing), the statement that
// wrote it, and what changed in memory. `written` is the step's line of
// standard output, `stderr` what the run wrote there, `statement(N)` line
// N of the source, `changes` memory_changes' words, `asking` whether the
// step is a question of predict mode, asked before its line is shown.
export function step_announcement({ step, complete, written, stderr, status, statement, source_name, changes, asking }) {
    const main = step.kind === 'line' ? step.marks?.wrote : step.marks?.failed;
    const where = main === null || main === undefined ? '' : `line ${main} of ${source_name}: ${statement(main)}`;
    const parts = [];
    if (asking) {
        parts.push(`Line ${step.line} of ${complete}, to predict: what will the list be after it?`);
        if (where !== '') {
            parts.push(`It will be written by ${where}`);
        }
        return parts.join(' ');
    }
    parts.push(`${step_name(step, complete)}.`);
    if (step.kind === 'line') {
        const text = written.trim().replace(/ +/g, ' ');
        parts.push(text === '' ? 'The program wrote an empty line.' : `The program wrote: ${text}${/[.:!?]$/.test(text) ? '' : '.'}`);
        parts.push(where === '' ? 'No line of the source wrote it.' : `Written by ${where}`);
    } else if (step.kind === 'report') {
        parts.push(`Standard error: ${stderr.trim()}`);
        if (where !== '') {
            parts.push(`It failed at ${where}`);
        }
        parts.push(`Exit status ${status}.`);
    } else {
        parts.push(stop_reason(step.stopped));
        if (where !== '') {
            parts.push(`Stopped at ${where}`);
        }
    }
    parts.push(changes.length === 0 ? 'Nothing changed in memory.' : `In memory: ${changes.join('; ')}.`);
    return parts.join(' ');
}
