// The page: runs the program once it is loaded, shows what it wrote on
// each stream and its exit status, and lets a learner go through its
// standard output one line at a time. The module is inlined in the page as
// base64; nothing is loaded from anywhere.
import { run } from './wasi_host.mjs';

const element = (id) => document.getElementById(id);
const stdout = element('stdout');
const stderr = element('stderr');
const status = element('status');
const progress = element('progress');
const next = element('next');
const all = element('all');

// A problem that stops the page from running the program is said on it.
function show_problem(text) {
    const problem = element('problem');
    problem.textContent = text;
    problem.hidden = false;
    for (const control of element('controls').elements) {
        control.disabled = true;
    }
}

let module_bytes = null;
let result = null;
// In step mode, how many of standard output's lines are shown; else null.
let shown = null;

// Standard output's lines as the program ended them, each with its line
// feed; an unfinished last line stays unfinished.
const lines_of = (text) => text.match(/[^\n]*\n|[^\n]+$/g) ?? [];

function show() {
    const lines = lines_of(result.stdout);
    const stepping = shown !== null && shown < lines.length;
    stdout.textContent = stepping ? lines.slice(0, shown).join('') : result.stdout;
    stderr.textContent = stepping ? '' : result.stderr;
    status.textContent = stepping ? '' : String(result.status);
    next.disabled = !stepping;
    all.disabled = !stepping;
    progress.textContent = shown === null ? '' : `Line ${Math.min(shown, lines.length)} of ${lines.length}.`;
    if (!stepping && shown !== null) {
        shown = null;
        progress.textContent += ' The run is over.';
    }
}

function run_program() {
    const situation = element('situation').value;
    try {
        result = run(module_bytes, {
            refuse_output: situation === 'refuse_output',
            small_heap: situation === 'small_heap',
        });
    } catch (error) {
        show_problem(`The program could not be run: ${error.message}`);
        return false;
    }
    return true;
}

element('controls').addEventListener('submit', (event) => {
    event.preventDefault();
    if (run_program()) {
        shown = null;
        show();
    }
});
element('step').addEventListener('click', () => {
    if (run_program()) {
        shown = 1;
        show();
        next.focus();
    }
});
next.addEventListener('click', () => {
    shown += 1;
    show();
    if (next.disabled) {
        element('step').focus();
    }
});
all.addEventListener('click', () => {
    shown = Infinity;
    show();
    element('step').focus();
});

if (typeof WebAssembly !== 'object') {
    show_problem('This browser cannot run WebAssembly, which the program is compiled to. A current browser can.');
} else {
    try {
        const bytes = Uint8Array.from(atob(element('program').textContent.trim()), (c) => c.charCodeAt(0));
        module_bytes = WebAssembly.validate(bytes) ? bytes : null;
    } catch {
        module_bytes = null;
    }
    if (module_bytes === null) {
        show_problem('The program in this page is damaged: it is not a WebAssembly module this browser can compile.');
    } else if (run_program()) {
        show();
        performance.mark('celdemo-transcript-shown');
    }
}
