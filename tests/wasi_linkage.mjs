// Checks how the WebAssembly module is linked, by reading the module
// itself with the engine's own reader: it imports exactly the WASI
// functions that the page's host provides (none it lacks, as the host
// itself judges it, and none that the host provides in vain), and exports
// what makes it a WASI command (its memory and _start) and what the page
// reads the list by (celdemo_links).
//
//   node wasi_linkage.mjs --module MODULE --host web/wasi.mjs
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const { values } = parseArgs({ options: { module: { type: 'string' }, host: { type: 'string' } } });
if (!values.module || !values.host) {
    console.error('usage: node wasi_linkage.mjs --module MODULE --host HOST');
    process.exit(2);
}
const { provided, missing_imports } = await import(pathToFileURL(resolve(values.host)).href);
const module = new WebAssembly.Module(readFileSync(values.module));
const imports = WebAssembly.Module.imports(module).map((i) => `${i.module}.${i.name}`).sort();
const wanted = provided.map((name) => `wasi_snapshot_preview1.${name}`).sort();
const exports = WebAssembly.Module.exports(module).map((e) => `${e.name}:${e.kind}`);
const problems = [
    ...missing_imports(module).map((i) => `imports ${i}, which the host does not provide`),
    ...wanted.filter((w) => !imports.includes(w)).map((w) => `does not import ${w}, which the host provides`),
    ...['_start:function', 'memory:memory', 'celdemo_links:global']
        .filter((e) => !exports.includes(e)).map((e) => `does not export ${e}`),
];
for (const problem of problems) {
    console.log(`${values.module}: ${problem}`);
}
if (problems.length > 0) {
    process.exit(1);
}
console.log(`imports: ${imports.join(' ')}`);
console.log(`${values.module}: linked as a WASI command for the page's host should be`);
