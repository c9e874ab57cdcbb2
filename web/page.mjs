// The page: runs the program once it is loaded and shows what it wrote on
// each stream, its exit status, and the list as it stood in the program's
// memory, line by line: a learner steps back and forth through standard
// output, and may cut a link and watch the program's own check catch it.
// The module is inlined in the page, gzipped and in base64; nothing is
// loaded from anywhere. `#line=N` in the address opens the page at line N.
import { run } from './wasi_host.mjs';
import { describe_list, draw_list } from './drawing.mjs';
import { gunzip } from './inflate.mjs';

const element = (id) => document.getElementById(id);
const stdout = element('stdout');
const stderr = element('stderr');
const status = element('status');
const progress = element('progress');
const steps = { first: element('first'), back: element('back'), next: element('next'), last: element('last') };
const situation = element('situation');
const cut = element('cut');
const cut_after = element('cut-after');
const lines_of_transcript = 12;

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
// How many of standard output's lines are shown; all of them unless the
// learner steps.
let shown = 0;

// Standard output's lines as the program ended them, each with its line
// feed; an unfinished last line stays unfinished.
const lines_of = (text) => text.match(/[^\n]*\n|[^\n]+$/g) ?? [];

// Why a link in a cell could not be cut: the list did not reach its cell
// yet. The named links are always there to cut.
const no_cell_for = {
    'head.next': 'the list had no cell yet',
    'head.next.next': 'the list had no second cell yet',
};

// Shows lines 1 to `shown`, the current one marked, and the list after it.
function show({ scroll = false } = {}) {
    const over = shown >= lines.length;
    const spans = lines.slice(0, shown).map((text, i) => {
        const span = document.createElement('span');
        span.textContent = text;
        if (i === shown - 1) {
            span.className = 'current';
            span.setAttribute('aria-current', 'step');
        }
        return span;
    });
    stdout.replaceChildren(...spans);
    stderr.textContent = over ? result.stderr : '';
    status.textContent = over ? String(result.status) : '';
    steps.first.disabled = steps.back.disabled = shown <= 1;
    steps.next.disabled = steps.last.disabled = over;

    let told = lines.length === 0
        ? 'No line: the run stopped before it ended its first line of standard output. Standard error says why.'
        : `Line ${shown} of ${lines.length}.${over ? ' The run is over.' : ''}`;
    if (cut.value !== '' && result.skipped.length > 0) {
        told += ` Nothing was cut: right after line ${cut_after.value}, ${no_cell_for[cut.value]}.`;
    }
    progress.textContent = told;

    // An unfinished last line, or none at all: the list as the run left it.
    const state = (result.lines ?? [])[shown - 1] ?? result.end;
    if (state !== null) {
        draw_list(element('drawing'), state);
        element('memory-text').textContent = `After ${shown === 0 ? 'the run' : `line ${shown}`}: ${describe_list(state)}`;
    }
    if (scroll && spans.length > 0) {
        spans.at(-1).scrollIntoView({ block: 'nearest', inline: 'start' });
    }
    // A step button that has just been disabled would drop the focus.
    if (document.activeElement?.disabled) {
        stdout.focus();
    }
}

function run_program() {
    const edits = cut.value === '' ? [] : [{ after_line: Number(cut_after.value), field: cut.value, value: 0 }];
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
    return true;
}

// The line that the address asks for, or null for the whole run.
function line_in_address() {
    const match = /^#line=(\d+)$/.exec(location.hash);
    return match === null ? null : Number(match[1]);
}

// Goes to line `line`, or the nearest there is, and says so in the
// address, so that it can be linked to.
function go_to(line) {
    shown = Math.min(Math.max(line, lines.length === 0 ? 0 : 1), lines.length);
    history.replaceState(null, '', `#line=${shown}`);
    show({ scroll: true });
}

const step_to = {
    first: () => 1,
    back: () => shown - 1,
    next: () => shown + 1,
    last: () => lines.length,
};
for (const [name, button] of Object.entries(steps)) {
    button.addEventListener('click', () => go_to(step_to[name]()));
}

// The keys step wherever the focus is, but in a select, which has its own
// use for them, and on a button or a summary, whose Enter and Space are
// their own.
const keys = { ArrowLeft: 'back', ArrowRight: 'next', Home: 'first', End: 'last', Enter: 'next', ' ': 'next' };
document.addEventListener('keydown', (event) => {
    const step = keys[event.key];
    if (step === undefined || result === null || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
        return;
    }
    const target = event.target;
    if (target.closest('select') || ((event.key === 'Enter' || event.key === ' ') && target.closest('button, summary'))) {
        return;
    }
    event.preventDefault();
    if (!steps[step].disabled) {
        go_to(step_to[step]());
    }
});

// A change of setting is a new run: what is shown always belongs to the
// settings shown. One that was being stepped through stays at its line.
function run_again({ keep_line }) {
    const line = keep_line && location.hash !== '' ? shown : null;
    if (run_program()) {
        show_from(line);
    }
}

// Shows the run from line `line`, or whole, at no line in particular, for
// null.
function show_from(line) {
    if (line === null) {
        shown = lines.length;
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
for (const setting of [situation, cut, cut_after]) {
    setting.addEventListener('change', () => run_again({ keep_line: true }));
}
addEventListener('hashchange', () => {
    const line = line_in_address();
    if (line !== null && line !== shown) {
        go_to(line);
    }
});

// The module, unpacked from the page: null if it is not a module.
function inlined_module() {
    try {
        const bytes = gunzip(Uint8Array.from(atob(element('program').textContent.trim()), (c) => c.charCodeAt(0)));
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
        show_from(line_in_address());
        performance.mark('celdemo-transcript-shown');
    }
}
