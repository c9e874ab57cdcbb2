// What the page gives a teacher to keep: every step of a run on paper (a
// handout that only the print of the page shows), and one step's drawing
// as a standalone SVG file. Both are made from what the page already
// shows: the run's steps, the drawing and the marks.
import { describe_list, draw_list, svg_ns } from './drawing.mjs';
import { step_name, stop_reason } from './steps.mjs';

// The marks' signs, as the source on screen shows them.
const sign = { ran: '\u2022', wrote: '\u25B6', failed: '\u2717' };

// The step's drawing, a new SVG element with an arrowhead of its own.
function drawing_of(document, state, marker_id) {
    const svg = document.createElementNS(svg_ns, 'svg');
    draw_list(svg, state, marker_id);
    return svg;
}

// Fills `handout` with every step of the run: a heading and the settings
// it ran with, then for each step its name, the output up to it with its
// own line marked (or the report, or why the run was stopped, and the
// exit status), the drawing, and the source's marked lines. `lines` holds
// standard output's lines, `complete` how many of them the program ended;
// `status` is the exit status as the page says it; `source_line(n)` gives
// the text of the source's line n.
export function fill_handout(handout, { title, settings, steps, lines, complete, stderr, status, source_line }) {
    const document = handout.ownerDocument;
    const add = (parent, name, text, class_name) => {
        const element = document.createElement(name);
        if (text !== undefined) {
            element.textContent = text;
        }
        if (class_name !== undefined) {
            element.className = class_name;
        }
        parent.append(element);
        return element;
    };
    handout.replaceChildren();
    add(handout, 'h1', title);
    add(handout, 'p', settings);
    steps.forEach((step, i) => {
        const article = add(handout, 'article', undefined, 'step');
        add(article, 'h2', step_name(step, complete));
        const output = add(article, 'pre', undefined, 'output');
        lines.slice(0, step.line).forEach((text, i) => {
            add(output, 'span', text, step.kind === 'line' && i === step.line - 1 ? 'current' : undefined);
        });
        if (step.kind === 'report') {
            add(output, 'span', `${stderr}Exit status: ${status}\n`, 'current');
        } else if (step.kind === 'stopped') {
            // A line left open is ended first, as a report would end it.
            const open = step.line > complete ? '\n' : '';
            add(output, 'span', `${open}${stop_reason(step.stopped)}\nExit status: ${status}\n`, 'current');
        }
        const below = add(article, 'div', undefined, 'below');
        const picture = add(below, 'figure');
        picture.append(drawing_of(document, step.state, `handout-arrowhead-${i + 1}`));
        add(picture, 'figcaption', describe_list(step.state));
        const marks = step.marks;
        if (marks) {
            const main = marks.failed ?? marks.wrote;
            const marked = add(below, 'pre', undefined, 'marked');
            for (const line of [...new Set([...marks.ran, main])].filter((n) => n !== null).sort((a, b) => a - b)) {
                const mark = line !== main ? 'ran' : step.kind === 'line' ? 'wrote' : 'failed';
                add(marked, 'span', `${sign[mark]} ${String(line).padStart(3)}  ${source_line(line).trim()}\n`,
                    mark === 'ran' ? undefined : 'current');
            }
        }
    });
}

// The drawing as a file of its own: its styles inside it, the light
// colours written in, its words as its title and description, and a white
// ground, so that it opens the same in a browser and in an image editor.
export function standalone_svg(svg, { title, description, style }) {
    const copy = svg.cloneNode(true);
    copy.removeAttribute('id');
    copy.removeAttribute('aria-hidden');
    copy.removeAttribute('focusable');
    copy.setAttribute('role', 'img');
    const document = svg.ownerDocument;
    const element = (name, text) => {
        const made = document.createElementNS(svg_ns, name);
        made.textContent = text;
        return made;
    };
    const ground = document.createElementNS(svg_ns, 'rect');
    ground.setAttribute('width', '100%');
    ground.setAttribute('height', '100%');
    ground.setAttribute('fill', '#ffffff');
    copy.prepend(element('title', title), element('desc', description), element('style', style), ground);
    return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}\n`;
}
