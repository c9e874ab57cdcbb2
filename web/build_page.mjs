// Builds celdemo.html, one self-contained page: the template with its
// style, the WASI host, the drawing and the page's script inlined as one
// module script, the program's WebAssembly module inlined gzipped, in
// base64 (the page unpacks it with the browser's own DecompressionStream),
// and
// the source the module was compiled from, as it is. The page's
// Content-Security-Policy allows exactly that script and style, by their
// hashes, WebAssembly compilation and the page's empty icon; nothing
// else, and no network at all.
//
// The program's licence goes in the page too, as it goes with every copy.
// The scripts are made as small as they go by terser, from the build's
// own tools, as the lock file pins it.
//
//   node build_page.mjs MODULE SOURCE VERSION OUTPUT TOOLS
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';
import { gzipSync } from 'node:zlib';

const [module_path, source_path, version, output, tools] = process.argv.slice(2);
const here = new URL('.', import.meta.url);
const source = (name) => readFileSync(new URL(name, here), 'utf8');
const { minify } = createRequire(join(tools, 'package.json'))('terser');

// The page's script imports the host, the drawing and the rest; each
// module, and each that it imports, comes before whatever imports it,
// once, and the imports go. One scope then holds them all (terser refuses
// a name declared twice), and their exports go too: nothing imports the
// page's script, so terser may shorten every name and drop what no one
// uses.
const import_line = /^import \{[^}]*\} from '\.\/([\w]+\.mjs)';\n/gm;
const inlined = [];
const inline = (name) => {
    for (const [, imported] of source(name).matchAll(import_line)) {
        if (!inlined.includes(imported)) {
            inline(imported);
        }
    }
    inlined.push(name);
};
inline('page.mjs');
if (inlined.length === 1) {
    throw new Error('page.mjs imports nothing: the host and the drawing are missing');
}
const export_word = /^export (?=(async )?(function|const|class) )/gm;
const { code } = await minify(inlined.map((name) => source(name).replace(import_line, '').replace(export_word, '')).join('\n'),
    { module: true, compress: { passes: 2 }, format: { comments: false } });
const script = `\n${code}\n`;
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
    MODULE: gzipSync(readFileSync(module_path), { level: 9 }).toString('base64'),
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
