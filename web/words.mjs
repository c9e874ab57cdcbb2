// The page's words in one language, from its catalog (web/i18n/CODE.json):
// each message under a flat key, its named placeholders written {name},
// a message that counts something written once for each plural category
// of the language, as the platform's Intl.PluralRules names them. No DOM:
// the build fills the page with them, and the tests check the catalogs in
// Node. TRANSLATING.md says how a catalog is written.

// The placeholders' names in `text`, in the order they stand.
const placeholder = /\{(\w+)\}/g;
export const placeholders_of = (text) => [...text.matchAll(placeholder)].map(([, name]) => name);

// The message of `entry` ({ message, note }) as each form of it: its one
// text, or the text for each plural category ({ one, other, ... }).
export const forms_of = (entry) => (typeof entry.message === 'string' ? [entry.message] : Object.values(entry.message));

// A catalog's messages alone, by key: what the page holds of it (the
// notes are the translators').
export const messages_in = (catalog) => Object.fromEntries(Object.entries(catalog).map(([key, entry]) => [key, entry.message]));

// The words of `messages` ({ KEY: message }, messages_in) in language
// `code`: say(KEY, VALUES) is KEY's message with each placeholder
// replaced by VALUES' value of that name, in the plural form that
// VALUES.count calls for where it counts. A key the catalog lacks, or a
// placeholder given no value, is a fault of the page's, and throws. The
// language's plural rules are made when first needed: the browser's
// first are slow to make, and the first view counts nothing in most
// steps.
export function words_of(messages, code) {
    let plural = null;
    return (key, values = {}) => {
        const message = messages[key];
        if (message === undefined) {
            throw new Error(`no message ${key} in the ${code} catalog`);
        }
        let text = message;
        if (typeof message !== 'string') {
            plural ??= new Intl.PluralRules(code);
            text = message[plural.select(values.count)];
        }
        return text.replace(placeholder, (_, name) => {
            if (!(name in values)) {
                throw new Error(`message ${key} of the ${code} catalog was given no ${name}`);
            }
            return String(values[name]);
        });
    };
}

// What is wrong with `catalog`, the catalog of language `code`, held
// against `source`, English's: each fault in a sentence, none where it is
// right. A catalog has exactly English's keys; each message the same
// placeholders as English's; a message that counts, exactly the plural
// categories of its language; and its code is the canonical one.
export function catalog_faults(catalog, code, source) {
    const faults = [];
    let canonical = null;
    try {
        [canonical] = Intl.getCanonicalLocales(code);
    } catch {
        return [`${code} is no language code`];
    }
    if (canonical !== code) {
        faults.push(`${code} is written ${canonical}`);
    }
    const categories = new Intl.PluralRules(code).resolvedOptions().pluralCategories;
    const sorted = (names) => [...new Set(names)].sort().join(', ');
    for (const key of Object.keys(source)) {
        if (!(key in catalog)) {
            faults.push(`${key}: missing`);
        }
    }
    for (const [key, entry] of Object.entries(catalog)) {
        if (!(key in source)) {
            faults.push(`${key}: not in English's catalog`);
            continue;
        }
        const message = entry?.message;
        if (typeof message !== 'string' && (typeof message !== 'object' || message === null)) {
            faults.push(`${key}: no message`);
            continue;
        }
        const counts = typeof source[key].message !== 'string';
        if (counts !== (typeof message !== 'string')) {
            faults.push(`${key}: ${counts ? 'counts' : 'counts nothing'} in English, and must here too`);
            continue;
        }
        if (counts && sorted(Object.keys(message)) !== sorted(categories)) {
            faults.push(`${key}: its plural forms are ${sorted(Object.keys(message))}, where ${code} has ${sorted(categories)}`);
        }
        // A form for one of a count may say its number in words, and
        // leave {count} out.
        const named = (form) => placeholders_of(form).filter((name) => !counts || name !== 'count');
        const wanted = sorted(forms_of(source[key]).flatMap(named));
        for (const form of forms_of(entry)) {
            if (sorted(named(form)) !== wanted) {
                faults.push(`${key}: "${form}" has the placeholders {${sorted(named(form))}}, where English has {${wanted}}`);
            }
        }
    }
    return faults;
}
