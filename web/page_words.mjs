// The page's own words, written again in the language spoken now: each
// element marked with a message's key, as the build wrote it in English
// (build_page.mjs), filled anew, its marked children (data-slot) kept in
// the places the message gives them.
import { say, say_pieces } from './say.mjs';

export function fill_page_words(document) {
    // The innermost first: a marked element may be a slot of another.
    for (const element of [...document.querySelectorAll('[data-words]')].reverse()) {
        const values = {};
        for (const { name, value } of element.attributes) {
            if (name.startsWith('data-words-')) {
                values[name.slice('data-words-'.length)] = value;
            }
        }
        for (const slot of element.querySelectorAll(':scope > [data-slot]')) {
            values[slot.dataset.slot] = slot;
        }
        element.replaceChildren(...say_pieces(element.dataset.words, values));
    }
    for (const element of document.querySelectorAll('[data-label]')) {
        element.setAttribute('aria-label', say(element.dataset.label));
    }
}
