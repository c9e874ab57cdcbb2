// The page: runs the program once it is loaded and shows what it wrote on
// each stream, its exit status, the list as it stood in the program's
// memory and the lines of its source that ran, step by step: a learner
// steps back and forth through standard output, and through the report
// or the stop when the run ends in one, and may point any link anywhere
// after any line: cut it and watch the program's own check catch it, make
// a cycle, skip a cell, or give it an address where no cell is. The
// module is inlined in the page in base64, and its source beside it;
// nothing is loaded from anywhere. `#line=N` in the address opens the
// page at line N, `#report` at the report, `#stopped` at the stop. A
// teacher may print every step, or save a step's drawing.
import { run } from './wasi_host.mjs';
import { describe_list, draw_list } from './drawing.mjs';
import { fill_handout, standalone_svg } from './handout.mjs';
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
const lines_of_transcript = 12;
const source_name = element('source-heading').querySelector('code').textContent;

// Every button and select: disabled in the page as written, so that none
// looks usable without this script.
function set_usable(usable) {
    for (const control of document.querySelectorAll('button, select')) {
        control.disabled = !usable;
    }
}

// A problem that stops the page from running the program is said on it.
function show_problem(text) {
    const problem = element('problem');
    problem.textContent = text;
    problem.hidden = false;
    set_usable(false);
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
    const over = shown >= run_steps.length;
    const count = step?.line ?? lines.length;
    const spans = lines.slice(0, count).map((text, i) => {
        const span = document.createElement('span');
        span.textContent = text;
        // The line that a stop stopped in is the stop's own; a report
        // is on standard error.
        if (step?.kind !== 'report' && i === count - 1) {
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
    steps.next.disabled = steps.last.disabled = over;

    let told;
    if (step === null) {
        told = 'No line: the run ended before it wrote one.';
    } else if (step.kind === 'report' && complete === 0 && lines.length === 0) {
        told = 'No line: the run stopped before it ended its first line of standard output. Standard error says why.';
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
    const state = step?.state ?? result.end;
    if (state !== null) {
        draw_list(element('drawing'), state);
        element('memory-text').textContent = `${step === null ? 'After the run' : drawn_when(step)}: ${describe_list(state)}`;
    }
    source_lines.mark(step);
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
    return true;
}

// The step that the address asks for: a line, 'report', 'stopped', or null
// for the whole run.
function step_in_address() {
    if (location.hash === '#report' || location.hash === '#stopped') {
        return location.hash.slice(1);
    }
    const match = /^#line=(\d+)$/.exec(location.hash);
    return match === null ? null : Number(match[1]);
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

// The keys step wherever the focus is, but in a select, which has its own
// use for them, and on a button, a link or a summary, whose Enter and
// Space are their own.
const keys = { ArrowLeft: 'back', ArrowRight: 'next', Home: 'first', End: 'last', Enter: 'next', ' ': 'next' };
document.addEventListener('keydown', (event) => {
    const step = keys[event.key];
    if (step === undefined || result === null || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
        return;
    }
    const target = event.target;
    if (target.closest('select') || ((event.key === 'Enter' || event.key === ' ') && target.closest('button, summary, a'))) {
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

// A change of setting is a new run: what is shown always belongs to the
// settings shown. One that was being stepped through stays at its line;
// from a report, at the line before it.
function run_again({ keep_line }) {
    const line = keep_line && location.hash !== '' ? run_steps[shown - 1]?.line ?? shown : null;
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
    const step = step_in_address();
    if (step !== null) {
        go_to(step);
    }
});

// Printed, the page is a handout of every step of the run shown, with
// the settings it ran with; on screen it has none of it.
addEventListener('beforeprint', () => {
    if (result === null) {
        return;
    }
    const option = (select) => select.selectedOptions[0].textContent;
    const cut_text = cut.value === '' ? 'no link is changed'
        : `${option(cut)} is set to ${option(cut_to)} right after line ${cut_after.value}`;
    fill_handout(element('handout'), {
        title: document.title,
        settings: `The console ${option(situation)}; ${cut_text}.`,
        steps: run_steps, lines, complete, stderr: result.stderr, status: exit_status(result),
        source_line: (number) => source_line(number)?.textContent ?? '',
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
element('save-drawing').addEventListener('click', () => {
    const step = run_steps[shown - 1] ?? null;
    const when = step === null ? 'after the run' : drawn_when(step).toLowerCase();
    const text = standalone_svg(element('drawing'), {
        title: `celdemo: the list ${when}`, description: element('memory-text').textContent, style: drawing_style(),
    });
    const link = document.createElement('a');
    link.href = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(text)}`;
    link.download = step === null ? 'celdemo-line-0.svg' : drawing_file(step);
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
});

// The module from the page: null if it is not a module.
function inlined_module() {
    try {
        const text = atob(element('program').textContent.trim());
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) {
            bytes[i] = text.charCodeAt(i);
        }
        return WebAssembly.validate(bytes) ? bytes : null;
    } catch {
        return null;
    }
}

for (let line = 1; line < lines_of_transcript; ++line) {
    cut_after.append(new Option(String(line), String(line)));
}
cut_after.value = '6';

if (typeof WebAssembly !== 'object') {
    show_problem('This browser cannot run WebAssembly, which the program is compiled to. A current browser can.');
} else {
    module_bytes = inlined_module();
    if (module_bytes === null) {
        show_problem('The program in this page is damaged: it is not a WebAssembly module this browser can compile.');
    } else if (run_program()) {
        set_usable(true);
        show_from(step_in_address());
        performance.mark('celdemo-transcript-shown');
    }
}
