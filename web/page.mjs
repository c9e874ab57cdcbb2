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
// program's memory checks it; the answers are kept in the browser, or in
// a course's LMS (keeping.mjs). The address holds the run shown and the step (address.mjs):
// `?cut=35.next&to=14&after=10#line=10`, `#report`, `#stopped`. A teacher
// may print every step, a learner their answers (paper.mjs), and anyone
// save a step's drawing or copy a link to the step. Each step is told in
// one announcement, and the list is a table as well as a drawing.
import { default_choices, last_line_to_point_after, read_choices, read_step, write_choices } from './address.mjs';
import { run } from './wasi_host.mjs';
import { describe_list, draw_list } from './drawing.mjs';
import { answer_keeping } from './keeping.mjs';
import { fill_memory_table, follow_table_links } from './memory_table.mjs';
import { install_paper } from './paper.mjs';
import { predict_mode } from './prediction.mjs';
import { list_before } from './questions.mjs';
import { source_view } from './source_view.mjs';
import {
    changed_fields, drawn_when, exit_status, lines_of, memory_changes, not_changed, step_announcement, steps_of,
    step_fragment, step_name, stop_reason,
} from './steps.mjs';

const element = (id) => document.getElementById(id);
// The program is unpacked and compiled first, by the browser, beside the
// rest of the page's work, which needs none of it.
const unpacking = typeof WebAssembly === 'object' && typeof DecompressionStream === 'function' ? inlined_module() : null;
const stdout = element('stdout');
const stderr = element('stderr');
const status = element('status');
const progress = element('progress');
const announce = element('announce');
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
    problem.textContent = !fatal && !problem.hidden ? `${problem.textContent} ${text}` : text;
    problem.hidden = false;
    if (fatal) {
        set_usable(false);
    }
}

let module_bytes = null;
let compiled = null;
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
// The settings of the run shown, as the address names them: the controls
// of "Run it another way" may be browsed and changed without losing it,
// until Run again.
let applied = { ...default_choices };

// Whether a drawing has been laid out for the reader's text yet, and the
// list drawn last.
let drawn = false;
let drawn_state = null;

// The targets of the choice, as the host takes them: null, the cell that
// holds a value, an address where no cell is, one outside memory.
const targets = { null: null, 14: { holding: 14 }, 21: { holding: 21 }, 35: { holding: 35 }, stray: 'stray',
    outside: 'outside' };

const source_lines = source_view(source, source_text, source_name);
const source_line = source_lines.line;
const statement = (number) => source_line(number)?.textContent.trim() ?? '';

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

// The list before step `step` and the list the program left at it, with
// the learner's change made right after it, if any, apart.
function lists_at(step) {
    if (step.kind === 'line') {
        return { before: list_before(result, step.line), left: result.before_changes[step.line - 1], shown: step.state };
    }
    const before = complete === 0 ? list_before(result, 1) : result.lines[complete - 1];
    return { before, left: step.state, shown: step.state };
}

// Shows the step `shown`: the lines up to it, the current one marked, the
// list as it stood then and the source's marks, and says it once, in the
// announcement; `verdict` goes first where a check has just been made.
function show({ scroll = false, verdict = null } = {}) {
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
    if (applied.cut !== '' && result.skipped.length > 0) {
        told += ` ${not_changed(result.skipped[0])}`;
    }
    progress.textContent = told;

    // A run with no step at all: the list as the run left it.
    const state = asking ? list_before(result, step.line) : step?.state ?? result.end;
    const lists = step === null || asking ? null : lists_at(step);
    if (state !== null) {
        // The first drawing is laid out for the drawing's own font, and
        // again, for the reader's, as the browser lays out the page.
        drawn_state = state;
        draw_list(element('drawing'), state, 'arrowhead', { styled: drawn });
        if (!drawn) {
            drawn = true;
            requestAnimationFrame(() => draw_list(element('drawing'), drawn_state));
        }
        const when = asking ? `Before line ${step.line}` : step === null ? 'After the run' : drawn_when(step);
        element('memory-text').textContent = `${when}: ${describe_list(state)}`;
        fill_memory_table(element('memory-table'), state,
            { when, changed: lists === null ? new Set() : changed_fields(lists.before, lists.shown) });
    }
    if (predicting()) {
        predict.show(shown);
    } else {
        predict.hide();
    }
    source_lines.mark(step, { ahead: asking, explained: predicting() ? predict.explained_line(shown) : null });
    element('to-line').disabled = source.querySelector('[aria-current]') === null;
    show_mode();

    // Said once: a check's verdict, then the step.
    if (step !== null) {
        const changes = lists === null ? [] : memory_changes(lists.before, lists.left);
        const yours = lists === null ? [] : memory_changes(lists.left, lists.shown);
        let words = step_announcement({
            step, complete, written: lines[step.line - 1] ?? '', stderr: result.stderr, status: exit_status(result),
            statement, source_name, changes, asking,
        });
        if (yours.length > 0) {
            words += ` Your change, right after it: ${yours.join('; ')}.`;
        }
        announce.textContent = verdict === null ? words : `${verdict} ${words}`;
    }
    // A step button that has just been disabled would drop the focus.
    if (document.activeElement?.disabled) {
        stdout.focus();
    }
    if (scroll) {
        (step?.kind === 'report' ? stderr : spans.at(-1))?.scrollIntoView({ block: 'nearest', inline: 'start' });
        // A question in view, its first field and Check with it: beside
        // the drawing on a laptop's screen, where nothing moves; under it
        // on a phone's.
        if (asking) {
            element('prediction').scrollIntoView({ block: 'nearest' });
        }
    }
}

function run_program() {
    const edit = applied_edit();
    const edits = edit === null ? [] : [edit];
    try {
        result = run(module_bytes, {
            refuse_output: applied.situation === 'refuse_output',
            small_heap: applied.situation === 'small_heap',
            edits,
            compiled,
        });
    } catch (error) {
        show_problem(`The program could not be run: ${error.message}`);
        return false;
    }
    ({ lines, complete, steps: run_steps } = steps_of(result));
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
    keep_answers();
    if (shown === run_steps.length) {
        report_to_course();
    }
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

// The step shortcuts, as the step buttons declare them (aria-keyshortcuts),
// act only where the key means nothing else: never in a field or a
// select, nor in a box that scrolls (the output, the source, the drawing,
// the table), whose arrows scroll it. Space, Home, End and Enter do what
// they do on any page.
const shortcuts = Object.fromEntries(Object.entries(steps).map(([name, button]) => [button.getAttribute('aria-keyshortcuts'), name]));
document.addEventListener('keydown', (event) => {
    const step = shortcuts[`${event.shiftKey ? 'Shift+' : ''}${event.key}`];
    if (step === undefined || result === null || event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented ||
        event.target.closest?.('input, select, textarea, [contenteditable], pre, .drawing, .table-box')) {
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
    focus_line(link.dataset.line);
});

// Moves the focus to line `number` of the source, in view in its box.
function focus_line(number) {
    const line = source_line(number);
    if (line) {
        line.tabIndex = -1;
        line.focus({ preventScroll: true });
        line.scrollIntoView({ block: 'nearest' });
    }
}
element('to-line').addEventListener('click', () => {
    focus_line(source.querySelector('[aria-current]')?.dataset.line);
});
follow_table_links(element('memory-table'));

// The choices of "Run it another way", as the controls hold them.
const choice_controls = { situation, cut, cut_to, cut_after, mode };
const choices = () => Object.fromEntries(Object.entries(choice_controls).map(([name, control]) => [name, control.value]));
// The address says the run shown, whatever the controls hold.
const write_address = () => {
    history.replaceState(null, '', `${location.pathname}${write_choices(location.search, applied)}${location.hash}`);
};
// Which run a learner's answers belong to: its console and its change.
const run_key = () => write_choices('', { ...applied, mode: default_choices.mode }) || '?normal';

// A run with the settings the controls hold: one that was being stepped
// through stays at its line (from a report, at the line before it), one
// seen whole is shown whole; in predict mode, from where its kept answers
// left it, or its first line.
function run_again() {
    const line = location.hash !== '' ? run_steps[shown - 1]?.line ?? shown : null;
    applied = choices();
    write_address();
    if (run_program()) {
        const { at, problem } = restore_answers();
        show_from(predicting() ? at : line);
        show_pending();
        if (problem !== null) {
            show_problem(problem, { fatal: false });
        }
    }
}

// Shows the run from line `line` (or 'report'), or, for null, whole, at
// no step in particular; in predict mode, from its first line: the run
// is there to be asked.
function show_from(line) {
    if (line === null && !predicting()) {
        shown = run_steps.length;
        history.replaceState(null, '', location.pathname + location.search);
        show();
        keep_answers();
    } else {
        go_to(line ?? 1);
    }
}
element('controls').addEventListener('submit', (event) => {
    event.preventDefault();
    run_again();
});
// Enter in one of the form's selects runs it, as in one of its fields.
element('controls').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target.matches('select') && !event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        element('controls').requestSubmit();
    }
});
// A setting chosen but not run yet says so, and waits.
const show_pending = () => {
    element('pending').hidden = Object.entries(choices()).every(([name, value]) => applied[name] === value);
};
element('controls').addEventListener('change', show_pending);
addEventListener('hashchange', () => {
    const { step, problem } = read_step(location.hash);
    if (step !== null) {
        go_to(step);
    } else if (problem !== null) {
        element('problem').hidden = true;
        show_problem(problem, { fatal: false });
    }
});

// Predict mode: the same run, each line asked before it is shown.
const predicting = () => applied.mode === 'predict';
const predict = predict_mode({
    form: element('prediction'), told: element('verdict'), score: element('score'),
    statement, source_name, checked: (verdict, { right }) => {
        show({ verdict });
        keep_answers();
        report_to_course();
        // Answered right, the learner goes on: Next in view, where the
        // question has taken the screen (a phone's).
        if (right) {
            steps.next.scrollIntoView({ block: 'nearest' });
        }
    },
});
// What Print gives, and what predict mode's own controls are there.
const show_mode = () => {
    element('print').textContent = !predicting() ? 'Print the steps'
        : predict.answers().size > 0 ? 'Print my answers' : 'Print a worksheet';
    element('key-choice').hidden = !predicting();
    element('kept').hidden = !predicting();
    element('name-field').hidden = !predicting();
};

// The learner's answers, kept under the run they belong to, with the
// step they are at and their name (keeping.mjs).
const learner = element('learner-name');
const keeping = answer_keeping({ window, predict, learner, told: (text) => show_problem(text, { fatal: false }) });
function keep_answers() {
    if (result !== null && predicting()) {
        keeping.keep(run_key(), shown);
    }
}
// The answers kept for the run now shown, if any, taken back: { at, the
// step they were at as go_to takes it, or null; problem, why what was
// kept was not taken, or null }.
function restore_answers() {
    if (!predicting()) {
        return { at: null, problem: null };
    }
    const { at, problem } = keeping.restore(run_key(), run_steps.length);
    const step = at === null ? undefined : run_steps[at - 1];
    return { at: step === undefined ? null : step.kind === 'line' ? step.line : step.kind, problem };
}
// The course has the answers, the step and the score after each Check,
// and how the attempt ended once its run's last step is reached.
function report_to_course() {
    if (predicting()) {
        keeping.report(run_key(), shown, shown === run_steps.length && !predict.asking(shown));
    }
}
learner.addEventListener('input', keep_answers);
element('forget').addEventListener('click', () => {
    keeping.forget(run_key());
    predict.start(run_steps, lines, result, applied_edit());
    go_to(1);
    announce.textContent = `Your answers to this run are forgotten. ${announce.textContent}`;
});
addEventListener('pagehide', () => keeping.leave(run_key(), predicting() ? shown : null));

// The learner's change that the run shown makes, as the host takes it, or
// null.
const applied_edit = () => (applied.cut === '' ? null
    : { after_line: Number(applied.cut_after), field: applied.cut, to: targets[applied.cut_to] });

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

// The run shown in words, for paper: its console and its change.
function settings_words() {
    const option = (select, value) => [...select.options].find((found) => found.value === value).textContent;
    const cut_text = applied.cut === '' ? 'no link is changed'
        : `${option(cut, applied.cut)} is set to ${option(cut_to, applied.cut_to)} right after line ${applied.cut_after}`;
    return `The console ${option(situation, applied.situation)}; ${cut_text}.`;
}
// The normal run's lines, for the worksheet's rows, run once when asked.
let normal_lines = null;
install_paper({
    handout: element('handout'), print: element('print'), save: element('save-drawing'), drawing: element('drawing'),
    drawing_text: element('memory-text'), answer_key: element('answer-key'), learner,
    now: () => {
        if (result === null) {
            return null;
        }
        normal_lines ??= lines_of(run(module_bytes, { compiled }).stdout);
        return {
            result, steps: run_steps, lines, complete, shown, settings: settings_words(), predicting: predicting(),
            asking: predicting() && predict.asking(shown), answers: predict.answers(), edit: applied_edit(),
            normal_lines, source_line: (number) => source_line(number)?.textContent ?? '',
            score: element('score').textContent,
        };
    },
});

// The module from the page, unpacked and compiled by the browser:
// { bytes, compiled }, or null if it is not a module.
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
        return { bytes, compiled: new WebAssembly.Module(bytes) };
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
    applied = choices();
    const { step, problem } = read_step(location.hash);
    if (problem !== null) {
        problems.push(problem);
    }
    if (!run_program()) {
        return false;
    }
    // Opened by a course's LMS: its attempt, at the run it launched.
    keeping.connect(run_key());
    const kept = restore_answers();
    if (kept.problem !== null) {
        problems.push(kept.problem);
    }
    if (applied.cut !== '' && result.skipped.length > 0) {
        problems.push(`The address asks for a change that could not be made. ${not_changed(result.skipped[0])} ` +
            'It shows the normal run.');
    }
    show_from(step ?? kept.at);
    if (typeof step === 'number' && run_steps[shown - 1]?.line !== step) {
        const at = run_steps[shown - 1];
        problems.push(`The address asks for line ${step}, which this run does not have: it shows ` +
            `${at === undefined ? 'the run' : at.kind === 'line' ? `line ${at.line}` : `its ${at.kind === 'report' ? 'report' : 'stop'}`}.`);
    }
    write_address();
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
    const unpacked = await unpacking;
    module_bytes = unpacked?.bytes ?? null;
    compiled = unpacked?.compiled ?? null;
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
