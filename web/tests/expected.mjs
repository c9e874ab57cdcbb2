// What a run of the program writes, as the page's tests expect it: the
// transcript, whole and line by line, and the program's reports, the line
// of a check read from the program's own source, never written here.
//
// Set by CTest:
//   CELDEMO_TRANSCRIPT  the twelve lines of a normal run
//   CELDEMO_SOURCE      the program's source, src/celdemo.cpp, for its lines
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

export const transcript = readFileSync(process.env.CELDEMO_TRANSCRIPT, 'utf8');
export const transcript_lines = transcript.split('\n').slice(0, -1).map((line) => `${line}\n`);

const source_lines = readFileSync(process.env.CELDEMO_SOURCE, 'utf8').split('\n');

// The line of the program's source that holds `text`.
function line_of(text) {
    const line = source_lines.findIndex((candidate) => candidate.includes(text)) + 1;
    assert.ok(line > 0, `celdemo.cpp has no ${JSON.stringify(text)}`);
    return line;
}

// The link checks that a cut link ends in: the one before the insertion
// follows the second cell's link, the one before the list print's first
// value follows head.
export const insertion_check = line_of('CHECK_LINK(current)->next = new_cell;');
export const print_first_check = line_of('put_field(CHECK_LINK(current)->value);');

export const reports = {
    access: (line) => `\nraised CONSTRAINT_ERROR : celdemo.cpp:${line} access check failed\n`,
    device: '\nraised DEVICE_ERROR : write to standard output failed: No space left on device\n',
    storage: '\nraised STORAGE_ERROR : heap exhausted\n',
};
