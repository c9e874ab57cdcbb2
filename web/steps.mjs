// What the page says of a step of a run, on screen and on paper alike: its
// name, its address, the file its drawing is saved as, and, for the step
// that ends a run that did not end normally, why it ended there. A step is
// { kind: 'line' | 'report' | 'stopped', line, state, marks }: `line` the
// lines of standard output it shows; a stopped step also has `stopped`,
// the host's account of the stop (wasi_host.mjs).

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
export function not_changed(skipped) {
    const value = skipped.missing === 'field' ? skipped.field.split('.')[0] : skipped.to.holding;
    return `Nothing was changed: right after line ${skipped.after_line}, there was no cell holding ${value} yet.`;
}
