// Builds celdemo.html, one self-contained page: the template with its
// style, the WASI host, the drawing and the page's script inlined as one
// module script, the program's WebAssembly module inlined in base64, and
// the source the module was compiled from, as it is. The page's
// Content-Security-Policy allows exactly that script and style, by their
// hashes, WebAssembly compilation and the page's empty icon; nothing
// else, and no network at all.
//
// The program's licence goes in the page too, as it goes with every copy.
//
//   node build_page.mjs MODULE SOURCE VERSION OUTPUT
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { basename } from 'node:path';

const [module_path, source_path, version, output] = process.argv.slice(2);
const here = new URL('.', import.meta.url);
const source = (name) => readFileSync(new URL(name, here), 'utf8');

// The page's script imports the host and the drawing; inlined, each comes
// first, in the order imported, and the import goes. Their exports stay: a
// module script may have them.
const page_script = source('page.mjs');
const import_line = /^import \{[^}]*\} from '\.\/([\w]+\.mjs)';\n/gm;
const imported = [...page_script.matchAll(import_line)].map((match) => match[1]);
if (imported.length === 0) {
    throw new Error('page.mjs imports nothing: the host and the drawing are missing');
}
// What the browser needs of a script, no more: its comments and its
// indentation stay in the sources. Only whole lines and a comment after a
// statement's semicolon go, so a script with a text across lines, which
// this would change, is refused.
const compact = (name, text) =>
    text.split('\n').map((line, i) => {
        if ((line.match(/`/g) ?? []).length % 2 !== 0) {
            throw new Error(`${name}:${i + 1}: a template literal across lines`);
        }
        return line.trim().replace(/; \/\/ [^'"`]*$/, ';');
    }).filter((line) => line !== '' && !line.startsWith('//')).join('\n');
const script = `\n${[...imported.map((name) => compact(name, source(name))),
    compact('page.mjs', page_script.replace(import_line, ''))].join('\n')}\n`;
const style = `\n${source('page.css')}`;
for (const [name, text] of [['script', script], ['style', style]]) {
    if (/<\/(script|style)/i.test(text)) {
        throw new Error(`the ${name} would end its element early`);
    }
}

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
    "default-src 'none'",
    `script-src ${hash(script)} 'wasm-unsafe-eval'`,
    `style-src ${hash(style)}`,
    // No icon: the page names an empty one, so that no browser asks for
    // one of its own.
    'img-src data:',
    "base-uri 'none'",
    "form-action 'none'",
].join('; ');

const escape_html = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const values = {
    CSP: policy,
    VERSION: version,
    LICENSE: escape_html(readFileSync(new URL('../LICENSE', here), 'utf8')),
    STYLE: style,
    SCRIPT: script,
    MODULE: readFileSync(module_path).toString('base64'),
    SOURCE_NAME: escape_html(basename(source_path)),
    SOURCE: escape_html(readFileSync(source_path, 'utf8')),
};
// Each placeholder once, and nothing inserted is read again.
const page = source('page.html').replace(/@(CSP|VERSION|STYLE|SCRIPT|MODULE|SOURCE_NAME|SOURCE|LICENSE)@/g, (_, name) => {
    if (!(name in values)) {
        throw new Error(`@${name}@ twice in page.html`);
    }
    const value = values[name];
    delete values[name];
    return value;
});
if (Object.keys(values).length > 0) {
    throw new Error(`page.html lacks @${Object.keys(values).join('@, @')}@`);
}
writeFileSync(output, page);
