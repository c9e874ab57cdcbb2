// The program's source as the page shows it: a line an element, each with
// its number as the compiler counts them, marked at each step with the
// lines that ran, the write that ended the step's line or the line that
// stopped the run, and the same said in words beside it.
import { make } from './dom.mjs';
import { failed_words } from './steps.mjs';

// "Lines 3, 5 and 7" or "line 3".
const line_list = (numbers, word = 'line') => (numbers.length === 1
    ? `${word} ${numbers[0]}`
    : `${word}s ${numbers.slice(0, -1).join(', ')} and ${numbers.at(-1)}`);

// Lines named as the source marks them, with the mark's colour and sign.
export function key(mark, numbers, word) {
    return make(document, 'span', { class: 'key', 'data-mark': mark }, line_list(numbers, word));
}

// The source in `box` (a pre holding one code element that holds a span
// for each line, its number as `data-line`, as the build writes it), its
// marks said in `told` and the file named `name`:
//   line(N)     the element of line N
//   mark(step, { ahead, explained })
//               marks the lines that the step marks, and says so: as what
//               will run for it where `ahead`; with line `explained` marked
//               as the one that an answer's explanation names
export function source_view(box, told, name) {
    const line = (number) => box.querySelector(`[data-line="${number}"]`);

    // The marked lines, brought into view inside the source's own box,
    // never by scrolling the page: all of them where they fit, else the one
    // that an explanation names, or that wrote or failed.
    const scroll_to_marks = () => {
        const main = box.querySelector('[data-explained]') ?? box.querySelector('[data-mark="wrote"], [data-mark="failed"]');
        if (!main) {
            return;
        }
        const marked = [...box.querySelectorAll('[data-mark], [data-explained]')];
        const frame = box.getBoundingClientRect();
        const top = marked[0].getBoundingClientRect().top;
        const bottom = marked.at(-1).getBoundingClientRect().bottom;
        const room = box.clientHeight;
        const current = main.getBoundingClientRect();
        const offset = bottom - top <= room
            ? top - frame.top - (room - (bottom - top)) / 2
            : current.bottom - frame.top - room + current.height;
        box.scrollTop += offset;
        // A box that starts on the screen but ends below it, as on a
        // laptop's short screen at a step with much to say: the page
        // scrolls as far as the line, and no further than the box's top.
        const view = box.ownerDocument.defaultView;
        const below = main.getBoundingClientRect().bottom - view.innerHeight;
        const box_top = box.getBoundingClientRect().top;
        if (below > 0 && box_top >= 0) {
            view.scrollBy({ top: Math.min(below + 4, box_top), behavior: 'instant' });
        }
    };

    const mark = (step, { ahead = false, explained = null } = {}) => {
        for (const marked of box.querySelectorAll('[data-mark], [data-explained], [aria-current]')) {
            marked.removeAttribute('data-mark');
            marked.removeAttribute('data-explained');
            marked.removeAttribute('aria-current');
        }
        line(explained)?.setAttribute('data-explained', '');
        const marks = step?.marks;
        if (!marks) {
            told.replaceChildren();
            return;
        }
        const failed = step.kind !== 'line';
        const main = failed ? marks.failed : marks.wrote;
        for (const ran of marks.ran) {
            line(ran)?.setAttribute('data-mark', 'ran');
        }
        line(main)?.setAttribute('data-mark', failed ? 'failed' : 'wrote');
        // The line that ran for the step, or will run for it, as a screen
        // reader names it.
        line(main)?.setAttribute('aria-current', 'step');
        const before = marks.ran.filter((ran) => ran !== main);
        const words = [];
        if (main === null) {
            words.push(failed ? 'The program noted no line before its report.' : 'No line of the source wrote this line.');
        } else if (ahead) {
            words.push(key('wrote', [main], 'Line'), ` of ${name} will write line ${step.line} of the output.`);
        } else if (failed) {
            words.push(key('failed', [main], 'Line'), ` of ${name}${failed_words(step)}`);
        } else {
            words.push(key('wrote', [main], 'Line'), ` of ${name} wrote line ${step.line} of the output.`);
        }
        if (before.length > 0) {
            words.push(' Before it, ', key('ran', before), ahead ? ' will run.' : ' ran.');
        }
        if (explained !== null) {
            words.push(' ', key('explained', [explained], 'Line'), ' gave the field you got wrong what it holds.');
        }
        told.replaceChildren(...words);
        // Where the lines stand is known once the page is laid out, which
        // the frame that shows the step does anyway: asking sooner would
        // lay it out before the first drawing is in the document.
        requestAnimationFrame(scroll_to_marks);
    };
    return { line, mark };
}
