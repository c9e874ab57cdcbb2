// The page: runs the program once it is loaded and shows what it wrote on
// each stream, its exit status, the list as it stood in the program's
// memory and the lines of its source that ran, step by step: a learner
// steps back and forth through standard output, and through the report
// or the stop when the run ends in one, and may point any link anywhere
// after any line: cut it and watch the program's own check catch it, make
// a cycle, skip a cell, or give it an address where no cell is. The
// module is inlined in the page, gzipped, and its source beside it;
// nothing is loaded from anywhere. In predict mode the learner says what
// each line will do to the list before it is shown, and the running
// program's memory checks it. The address holds the run as it is set and
// the step (address.mjs): `?cut=35.next&to=14&after=10#line=10`, `#report`,
// `#stopped`. A teacher may print every step, or save a step's drawing,
// or copy a link to the step.
import { default_choices, last_line_to_point_after, read_choices, read_step, write_choices } from './address.mjs';
import { run } from './wasi_host.mjs';
import { describe_list, draw_list } from './drawing.mjs';
import { fill_handout, fill_worksheet, standalone_svg } from './handout.mjs';
import { predict_mode } from './prediction.mjs';
import { link_fields, list_before, question, value_fields } from './questions.mjs';
import { source_view } from './source_view.mjs';
import { drawing_file, drawn_when, exit_status, not_changed, step_fragment, step_name, stop_reason } from './steps.mjs';

const element = (id) => document.getElementById(id);
const stdout = element('stdout');
const stderr = element('stderr');
const status = element('status');
const progress = element('progress');
const source = element('source');
const source_text = element('source-text');
const steps = { first: element('first'), back: element('back'), next: element('next'), last: element('last') };
const situation = element('situation');
const cut = element('cut');
const cut_to = element('cut-to');
const cut_after = element('cut-after');
const mode = element('mode');
const source_name = element('source-heading').querySelector('code').textContent;

// Every button and select: disabled in the page as written, so that none
// looks usable without this script.
function set_usable(usable) {
    for (const control of document.querySelectorAll('button, select')) {
        control.disabled = !usable;
    }
}

// A problem that stops the page from running the program is said on it;
// so is what the page did not understand in its address, which does not.
function show_problem(text, { fatal = true } = {}) {
    const problem = element('problem');
    problem.textContent = text;
    problem.hidden = false;
    if (fatal) {
        set_usable(false);
    }
}

let module_bytes = null;
let result = null;
let lines = [];
// How many of them the program ended.
let complete = 0;
// The run's steps (see steps.mjs): one for each line of standard output
// that the program ended, then the report or the stop, if the run ended
// in one.
let run_steps = [];
// Which step is shown, counting from 1; the last one unless the learner
// steps.
let shown = 0;

// Standard output's lines as the program ended them, each with its line
// feed; an unfinished last line stays unfinished.
const lines_of = (text) => text.match(/[^\n]*\n|[^\n]+$/g) ?? [];

// The targets of the choice, as the host takes them: null, the cell that
// holds a value, an address where no cell is, one outside memory.
const targets = { null: null, 14: { holding: 14 }, 21: { holding: 21 }, 35: { holding: 35 }, stray: 'stray',
    outside: 'outside' };

const source_lines = source_view(source, source_text, source_name);
const source_line = source_lines.line;

// The report on standard error, its "file:line" a link to the line it
// names.
function show_report(text) {
    const named = new RegExp(`^([\\s\\S]*?)(${source_name.replace('.', '\\.')}:(\\d+))([\\s\\S]*)$`).exec(text);
    if (named === null) {
        stderr.textContent = text;
        return;
    }
    const link = document.createElement('a');
    link.href = '#report';
    link.textContent = named[2];
    link.dataset.line = named[3];
    stderr.replaceChildren(named[1], link, named[4]);
}

// Shows the step `shown`: the lines up to it, the current one marked, the
// list as it stood then and the source's marks.
function show({ scroll = false } = {}) {
    const step = run_steps[shown - 1] ?? null;
    // In predict mode a line not answered yet is not shown: the page
    // shows the list before it, and asks.
    const asking = predicting() && predict.asking(shown);
    const over = shown >= run_steps.length && !asking;
    const count = asking ? step.line - 1 : step?.line ?? lines.length;
    const spans = lines.slice(0, count).map((text, i) => {
        const span = document.createElement('span');
        span.textContent = text;
        // The line that a stop stopped in is the stop's own; a report
        // is on standard error.
        if (!asking && step?.kind !== 'report' && i === count - 1) {
            span.className = 'current';
            span.setAttribute('aria-current', 'step');
        }
        return span;
    });
    stdout.replaceChildren(...spans);
    show_report(over ? result.stderr : '');
    stderr.classList.toggle('current', step?.kind === 'report');
    status.textContent = over ? exit_status(result) : '';
    steps.first.disabled = steps.back.disabled = shown <= 1;
    steps.next.disabled = steps.last.disabled = shown >= run_steps.length;

    let told;
    if (step === null) {
        told = 'No line: the run ended before it wrote one.';
    } else if (step.kind === 'report' && complete === 0 && lines.length === 0) {
        told = 'No line: the run stopped before it ended its first line of standard output. Standard error says why.';
    } else if (asking) {
        told = `Line ${step.line} of ${complete}: what will the list be after it? Change what you think the line changes, then Check.`;
    } else {
        told = `${step_name(step, complete)}.${step.kind === 'line' && over ? ' The run is over.' : ''}`;
        if (step.kind === 'stopped') {
            told += ` ${stop_reason(step.stopped)}`;
        }
    }
    if (cut.value !== '' && result.skipped.length > 0) {
        told += ` ${not_changed(result.skipped[0])}`;
    }
    progress.textContent = told;

    // A run with no step at all: the list as the run left it.
    const state = asking ? list_before(result, step.line) : step?.state ?? result.end;
    if (state !== null) {
        draw_list(element('drawing'), state);
        const when = asking ? `Before line ${step.line}` : step === null ? 'After the run' : drawn_when(step);
        element('memory-text').textContent = `${when}: ${describe_list(state)}`;
    }
    if (predicting()) {
        predict.show(shown);
    } else {
        predict.hide();
    }
    source_lines.mark(step, { ahead: asking, explained: predicting() ? predict.explained_line(shown) : null });
    if (scroll) {
        (step?.kind === 'report' ? stderr : spans.at(-1))?.scrollIntoView({ block: 'nearest', inline: 'start' });
    }
    // A step button that has just been disabled would drop the focus.
    if (document.activeElement?.disabled) {
        stdout.focus();
    }
}

function run_program() {
    const edits = cut.value === '' ? []
        : [{ after_line: Number(cut_after.value), field: cut.value, to: targets[cut_to.value] }];
    try {
        result = run(module_bytes, {
            refuse_output: situation.value === 'refuse_output',
            small_heap: situation.value === 'small_heap',
            edits,
        });
    } catch (error) {
        show_problem(`The program could not be run: ${error.message}`);
        return false;
    }
    lines = lines_of(result.stdout);
    const ending = result.stopped ?? result.report;
    // A line left open belongs to the step that ends the run.
    complete = ending !== null && !result.stdout.endsWith('\n') && lines.length > 0 ? lines.length - 1 : lines.length;
    run_steps = lines.slice(0, complete).map((_, i) => ({
        kind: 'line', line: i + 1, state: result.lines?.[i] ?? result.end, marks: result.marks?.[i] ?? null,
    }));
    if (ending !== null) {
        run_steps.push({
            kind: result.stopped === null ? 'report' : 'stopped', line: lines.length, state: ending.state,
            marks: ending.marks, stopped: result.stopped,
        });
    }
    predict.start(run_steps, lines, result, edits[0] ?? null);
    return true;
}

// Goes to line `line`, or the nearest there is; to the step that ends the
// run for 'report' or 'stopped', or past the last line of a run that ended
// so. Says so in the address, so that it can be linked to.
function go_to(line) {
    const ending = run_steps.at(-1)?.kind === 'line' ? null : run_steps.length;
    if (typeof line === 'string' || (ending !== null && line > complete)) {
        shown = ending ?? complete;
    } else {
        shown = Math.min(Math.max(line, complete === 0 ? 0 : 1), complete);
    }
    const step = run_steps[shown - 1];
    history.replaceState(null, '', step === undefined ? '#line=0' : step_fragment(step));
    show({ scroll: true });
}

const step_to = {
    first: () => 1,
    back: () => shown - 1,
    next: () => shown + 1,
    last: () => run_steps.length,
};
for (const [name, button] of Object.entries(steps)) {
    button.addEventListener('click', () => go_to(step_to[name]()));
}

// The keys step wherever the focus is, but in a select or a text field,
// which have their own use for them, and on a button, a link or a
// summary, whose Enter and Space are their own.
const keys = { ArrowLeft: 'back', ArrowRight: 'next', Home: 'first', End: 'last', Enter: 'next', ' ': 'next' };
document.addEventListener('keydown', (event) => {
    const step = keys[event.key];
    if (step === undefined || result === null || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
        return;
    }
    const target = event.target;
    if (target.closest('select, input') || ((event.key === 'Enter' || event.key === ' ') && target.closest('button, summary, a'))) {
        return;
    }
    event.preventDefault();
    if (!steps[step].disabled) {
        go_to(step_to[step]());
    }
});

// The report's "celdemo.cpp:N" shows line N: at the report's step, where
// it is marked as the line that failed, and with the focus on it.
stderr.addEventListener('click', (event) => {
    const link = event.target.closest('a[data-line]');
    if (link === null) {
        return;
    }
    event.preventDefault();
    go_to(run_steps.length);
    const line = source_line(link.dataset.line);
    if (line) {
        line.tabIndex = -1;
        line.focus({ preventScroll: true });
    }
});

// The choices of "Run it another way", as the controls hold them, and in
// the address.
const choice_controls = { situation, cut, cut_to, cut_after, mode };
const choices = () => Object.fromEntries(Object.entries(choice_controls).map(([name, control]) => [name, control.value]));
const write_address = () => {
    history.replaceState(null, '', `${location.pathname}${write_choices(location.search, choices())}${location.hash}`);
};

// A change of setting is a new run: what is shown always belongs to the
// settings shown. One that was being stepped through stays at its line;
// from a report, at the line before it.
function run_again({ keep_line }) {
    const line = keep_line && location.hash !== '' ? run_steps[shown - 1]?.line ?? shown : null;
    write_address();
    if (run_program()) {
        show_from(line);
    }
}

// Shows the run from line `line` (or 'report'), or whole, at no step in
// particular, for null.
function show_from(line) {
    if (line === null) {
        shown = run_steps.length;
        history.replaceState(null, '', location.pathname + location.search);
        show();
    } else {
        go_to(line);
    }
}
element('controls').addEventListener('submit', (event) => {
    event.preventDefault();
    run_again({ keep_line: false });
});
for (const setting of [situation, cut, cut_to, cut_after]) {
    setting.addEventListener('change', () => run_again({ keep_line: true }));
}
addEventListener('hashchange', () => {
    const { step } = read_step(location.hash);
    if (step !== null) {
        go_to(step);
    }
});

// Predict mode: the same run, each line asked before it is shown.
const predicting = () => mode.value === 'predict';
const predict = predict_mode({
    form: element('prediction'), told: element('verdict'), score: element('score'),
    statement: (number) => source_line(number)?.textContent.trim() ?? '', source_name, checked: () => show(),
});
// What Print gives, and whether the answers go with a worksheet.
const show_mode = () => {
    element('print').textContent = predicting() ? 'Print a worksheet' : 'Print the steps';
    element('key-choice').hidden = !predicting();
};
mode.addEventListener('change', () => {
    write_address();
    show_mode();
    show();
});

// The whole address, on the clipboard where the browser allows it, else
// shown, selected, for the learner to copy.
element('copy-link').addEventListener('click', async () => {
    const told = element('link-told');
    const field = element('link-field');
    try {
        await navigator.clipboard.writeText(location.href);
        field.hidden = true;
        told.textContent = 'The link to this step is on the clipboard: paste it where you want it.';
    } catch {
        field.value = location.href;
        field.hidden = false;
        told.textContent = 'This browser keeps the clipboard to itself: copy the link from the field below.';
        field.focus();
        field.select();
    }
});

// Printed, the page is a handout of every step of the run shown, with
// the settings it ran with; in predict mode, a worksheet of it, with the
// answers where the teacher asks for them. On screen it has none of it.
addEventListener('beforeprint', () => {
    if (result === null) {
        return;
    }
    const option = (select) => select.selectedOptions[0].textContent;
    const cut_text = cut.value === '' ? 'no link is changed'
        : `${option(cut)} is set to ${option(cut_to)} right after line ${cut_after.value}`;
    const settings = `The console ${option(situation)}; ${cut_text}.`;
    const text_of_line = (number) => source_line(number)?.textContent ?? '';
    if (!predicting()) {
        fill_handout(element('handout'), {
            title: document.title, settings,
            steps: run_steps, lines, complete, stderr: result.stderr, status: exit_status(result),
            source_line: text_of_line,
        });
        return;
    }
    const line_steps = run_steps.filter((step) => step.kind === 'line');
    const noted = run_steps.flatMap((step) => [...(step.marks?.ran ?? []), step.marks?.wrote ?? step.marks?.failed])
        .filter((number) => number > 0);
    const first = noted.length === 0 ? 1 : Math.max(1, Math.min(...noted) - 2);
    const last = noted.length === 0 ? 0 : Math.max(...noted) + 1;
    fill_worksheet(element('handout'), {
        title: `${document.title}: a worksheet`, settings,
        columns: [...link_fields, ...value_fields],
        rows: line_steps.map((step) => {
            const { truth, output } = question(result, step.line, lines[step.line - 1]);
            return { line: step.line, fields: truth, output };
        }),
        source: Array.from({ length: last - first + 1 }, (_, i) => ({ number: first + i, text: text_of_line(first + i) })),
        key: element('answer-key').checked, end: result.end,
    });
});
element('print').addEventListener('click', () => print());

// The drawing's rules from the page's style, for a file of its own, with
// the light colours written in for the page's names of them.
function drawing_style() {
    const rules = [...document.styleSheets[0].cssRules];
    const light = rules.find((rule) => rule.selectorText === ':root').style;
    return rules.filter((rule) => rule.selectorText?.startsWith('.list'))
        .map((rule) => rule.cssText.replace(/var\((--[\w-]+)\)/g, (_, name) => light.getPropertyValue(name).trim()))
        .join('\n');
}

// The step's drawing, downloaded as celdemo-line-N.svg, celdemo-report.svg
// or celdemo-stopped.svg.
// In predict mode, before a line is answered, the drawing is of the list
// before it: celdemo-before-line-N.svg. Its title says when, as its words
// on the page do.
element('save-drawing').addEventListener('click', () => {
    const step = run_steps[shown - 1] ?? null;
    const description = element('memory-text').textContent;
    const text = standalone_svg(element('drawing'), {
        title: `celdemo: the list ${description.split(':')[0].toLowerCase()}`, description, style: drawing_style(),
    });
    const link = document.createElement('a');
    link.href = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(text)}`;
    link.download = step === null ? 'celdemo-line-0.svg'
        : predicting() && predict.asking(shown) ? `celdemo-before-line-${step.line}.svg` : drawing_file(step);
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
});

// The module from the page, unpacked by the browser: null if it is not a
// module.
async function inlined_module() {
    try {
        const text = atob(element('program').textContent.trim());
        const packed = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) {
            packed[i] = text.charCodeAt(i);
        }
        // Read part by part, each ready at once: a Response would hand the
        // bytes over only in a later task, some 30 ms after.
        const unpacker = new DecompressionStream('gzip');
        const writer = unpacker.writable.getWriter();
        writer.write(packed);
        writer.close();
        const reader = unpacker.readable.getReader();
        const parts = [];
        for (let part = await reader.read(); !part.done; part = await reader.read()) {
            parts.push(part.value);
        }
        const bytes = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
        let at = 0;
        for (const part of parts) {
            bytes.set(part, at);
            at += part.length;
        }
        return WebAssembly.validate(bytes) ? bytes : null;
    } catch {
        return null;
    }
}

for (let line = 1; line <= last_line_to_point_after; ++line) {
    cut_after.append(new Option(String(line), String(line)));
}
for (const [name, control] of Object.entries(choice_controls)) {
    control.value = default_choices[name];
}

// The run that the address asks for, at its step, and whatever of it the
// page did not understand, said; the address then says what is shown.
function show_address() {
    const { choices: asked, problems } = read_choices(location.search);
    for (const [name, control] of Object.entries(choice_controls)) {
        control.value = asked[name];
    }
    const { step, problem } = read_step(location.hash);
    if (problem !== null) {
        problems.push(problem);
    }
    if (!run_program()) {
        return false;
    }
    if (cut.value !== '' && result.skipped.length > 0) {
        problems.push(`The address asks for a change that could not be made. ${not_changed(result.skipped[0])} ` +
            'It shows the normal run.');
    }
    show_from(step);
    if (typeof step === 'number' && run_steps[shown - 1]?.line !== step) {
        const at = run_steps[shown - 1];
        problems.push(`The address asks for line ${step}, which this run does not have: it shows ` +
            `${at === undefined ? 'the run' : at.kind === 'line' ? `line ${at.line}` : `its ${at.kind === 'report' ? 'report' : 'stop'}`}.`);
    }
    write_address();
    show_mode();
    if (problems.length > 0) {
        show_problem(problems.join(' '), { fatal: false });
    }
    return true;
}

if (typeof WebAssembly !== 'object') {
    show_problem('This browser cannot run WebAssembly, which the program is compiled to. A current browser can.');
} else if (typeof DecompressionStream !== 'function') {
    show_problem('This browser cannot unpack the program, which the page carries gzipped. A current browser can.');
} else {
    module_bytes = await inlined_module();
    if (module_bytes === null) {
        show_problem('The program in this page is damaged: it is not a WebAssembly module this browser can compile.');
    } else {
        set_usable(true);
        if (show_address()) {
            performance.mark('celdemo-transcript-shown');
        }
    }
}

// Served as the site, whose head names a manifest, the page installs the
// site's service worker, which keeps its files for use with no network;
// the page alone, or opened from a file, installs none. Where the browser
// refuses it, the page works as it is.
if (document.querySelector('link[rel="manifest"]') && location.protocol !== 'file:' && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
}
