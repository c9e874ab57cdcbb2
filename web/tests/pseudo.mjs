// Pseudo-languages, for the tests alone: English with every letter
// accented, each message lengthened by a third (in words of its own, as a
// language's are) and held in ⟦ ⟧, so that a
// word that bypasses the catalogs shows at once, and so does a control
// too narrow for a longer language; and the same written right to left.
// Each stands in a real language's place in the page as built, its
// catalog swapped for the pseudo one (the catalogs are data, which the
// page's Content-Security-Policy does not hash).
import { gzipSync } from 'node:zlib';

const accents = Object.fromEntries([...'aceinousyACEINOUSY'].map((letter, i) => [letter, 'àçéîñöûšýÀÇÉÎÑÖÛŠÝ'[i]]));
// A message's text made pseudo, its placeholders left as they are.
const pseudo_text = (text, rtl) => {
    const parts = text.split(/(\{\w+\})/);
    const letters = parts.filter((_, i) => i % 2 === 0).join('').length;
    const made = parts.map((part, i) => (i % 2 === 1 ? part : [...part].map((letter) => accents[letter] ?? letter).join('')))
        .join('') + ' ~~~~'.repeat(Math.ceil(letters / 15));
    return rtl ? `\u202b⟦${made}⟧\u202c` : `⟦${made}⟧`;
};

// English's catalog (KEY: { message }) made pseudo for language `code`:
// a counting message has each of the language's plural forms, English's
// "other" made pseudo; the messages in the order of English's keys, as
// the page keeps another language's.
export function pseudo_messages(english, code, { rtl = false } = {}) {
    const categories = new Intl.PluralRules(code).resolvedOptions().pluralCategories;
    return Object.values(english).map(({ message }) => (typeof message === 'string' ? pseudo_text(message, rtl)
        : Object.fromEntries(categories.map((category) => [category, pseudo_text(message[category] ?? message.other, rtl)]))));
}

// The page as built, with language `code`'s catalog swapped for `messages`.
export const with_catalog = (page, code, messages) => page.replace(new RegExp(`(<script type="application/gzip" id="words-${code}">)[^<]*`),
    `$1${gzipSync(JSON.stringify(messages)).toString('base64')}`);

// What is left of `text` once every pseudo message is taken out: the
// program's own words and numbers, and punctuation, where no word
// bypasses the catalogs.
export function outside_messages(text) {
    let left = text;
    for (let before = null; before !== left;) {
        before = left;
        left = left.replace(/\u202b?⟦[^⟦⟧]*⟧\u202c?/g, ' ');
    }
    return left;
}
