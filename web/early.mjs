// Before the page is read: the language it speaks, written on its root
// element as a classic script in the page's head (build_page.mjs), so
// that the page is in that language from the start. A screen reader takes
// a document whose root's language changes after it was read as a new
// one, later: Orca, in Firefox, then missed what the page said at load,
// once in four loads in Spanish. page.mjs speaks the language written
// here.
import { choose_language, direction_of, english, kept_language_key, language_codes } from './languages.mjs';

const root = document.documentElement;
const query = new URLSearchParams(location.search);
// A language the page does not have, asked for, is English (page.mjs
// says so).
const asked = query.has('lang') ? (language_codes.includes(query.get('lang')) ? query.get('lang') : english) : '';
let kept = null;
if (asked === '') {
    try {
        kept = localStorage.getItem(kept_language_key);
    } catch {
        kept = null;
    }
}
// A browser that cannot unpack a catalog cannot run the program either:
// the page says so in English.
const chosen = typeof DecompressionStream === 'function'
    ? choose_language({ asked, kept, browser: navigator.languages ?? [] }) : english;
if (chosen !== english) {
    root.lang = chosen;
    root.dir = direction_of(chosen);
}
// What chose it: the address, this browser's kept choice, or the
// browser's languages (the course's may still, page.mjs).
root.dataset.languageBy = asked !== '' ? 'address' : language_codes.includes(kept) ? 'kept' : 'browser';
