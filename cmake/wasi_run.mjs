// Runs a WebAssembly module under Node's own WASI (preview 1) as a process
// runs a program: its arguments, the standard streams of this process, no
// environment and no files, and this process's exit status is the
// program's. The tests' emulator for the WASI build.
//
//   node --disable-warning=ExperimentalWarning wasi_run.mjs MODULE [ARGUMENT...]
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const [module_path, ...args] = process.argv.slice(2);

// A file grown to its size limit must fail the write, as it does for the
// native program, not end this process by the signal.
process.on('SIGXFSZ', () => {});

const wasi = new WASI({ version: 'preview1', args: [module_path, ...args], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(module_path));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
