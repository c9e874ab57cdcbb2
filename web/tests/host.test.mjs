// The page's WASI host, in Node, with the real module: what the program
// writes through it in each situation the host can make, and that the
// program goes on through writes that would block or are cut short.
//
// Set by CTest:
//   CELDEMO_MODULE      the built celdemo.wasm
//   CELDEMO_TRANSCRIPT  the twelve lines of a normal run
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { run } from '../wasi_host.mjs';
import { asks_for_fd_read } from './modules.mjs';

const bytes = new Uint8Array(readFileSync(process.env.CELDEMO_MODULE));
const transcript = readFileSync(process.env.CELDEMO_TRANSCRIPT, 'utf8');
const first_line = `${transcript.split('\n')[0]}\n`;

const cases = [
    // situation, options, standard output, standard error, status, writes to standard output
    ['a console that takes every write', {}, transcript, '', 0, 26],
    ['a full pipe at first, every write', { busy_output: true }, transcript, '', 0, 26],
    ['writes cut short to 7 bytes', { short_writes: 7 }, transcript, '', 0, 86],
    ['a full device', { refuse_output: true }, '',
        '\nraised DEVICE_ERROR : write to standard output failed: No space left on device\n', 1, 0],
    ['a heap too small for a cell', { small_heap: true }, first_line, '\nraised STORAGE_ERROR : heap exhausted\n', 1, 4],
];

for (const [situation, options, stdout, stderr, status, writes] of cases) {
    test(situation, () => {
        const result = run(bytes, options);
        assert.equal(result.stdout, stdout);
        assert.equal(result.stderr, stderr);
        assert.equal(result.status, status);
        assert.equal(result.writes.filter((write) => write.stream === 1).length, writes);
    });
}

test('a module that asks for a function the host lacks is refused before it runs', () => {
    assert.throws(() => run(asks_for_fd_read), /does not provide: wasi_snapshot_preview1\.fd_read/);
});
