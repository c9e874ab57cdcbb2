// A WASI (preview 1) host of the page's own, for the celdemo module: the
// three system calls that the program makes, answered as a console would,
// and what the program wrote, write by write. It runs the module as a
// process runs a program: from _start to its exit status. No files, no
// clock, no environment: the program asks for none of them.

const errno_success = 0;
const errno_again = 6;
const errno_badf = 8;
const errno_nospc = 51;

// The functions this host provides, under wasi_snapshot_preview1. The
// module must import exactly these (tests/linkage.sh reads this list).
export const provided = ['fd_write', 'poll_oneoff', 'proc_exit'];

class process_exit extends Error {
    constructor(status) {
        super(`exit ${status}`);
        this.status = status;
    }
}

// The imports that the module asks for and this host lacks, as
// "module.name": the page says so instead of failing part-way.
export function missing_imports(module) {
    return WebAssembly.Module.imports(module)
        .filter((entry) => entry.module !== 'wasi_snapshot_preview1' || !provided.includes(entry.name))
        .map((entry) => `${entry.module}.${entry.name}`);
}

// The module, in a machine whose memory cannot grow beyond what the module
// starts with: its memory section gets a maximum equal to its minimum.
function with_fixed_memory(bytes) {
    // An unsigned LEB128 number at `at`: its value and where it ends.
    const read_leb = (at) => {
        let value = 0;
        let shift = 0;
        let byte = 0;
        do {
            byte = bytes[at++];
            value |= (byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        return [value, at];
    };
    let at = 8; // past the magic number and the version
    while (at < bytes.length) {
        const [size, body] = read_leb(at + 1);
        if (bytes[at] === 5) {
            // One memory: the flags of its limits, then its minimum.
            const [, minimum_end] = read_leb(body + 2);
            const minimum = bytes.subarray(body + 2, minimum_end);
            const section = [1, 1, ...minimum, ...minimum];
            const after = bytes.subarray(body + size);
            const patched = new Uint8Array(at + 2 + section.length + after.length);
            patched.set(bytes.subarray(0, at));
            patched.set([5, section.length, ...section], at);
            patched.set(after, at + 2 + section.length);
            return patched;
        }
        at = body + size;
    }
    throw new Error('the module has no memory of its own');
}

// Runs the module once. Each write is kept as the program made it:
// { stream: 1 or 2, text }. Situations a console can be in:
//   refuse_output  standard output refuses every write: its device is full
//   small_heap     the heap cannot supply a cell: the host takes what the
//                  module's fixed memory has free before the program starts
//   busy_output    standard output is a full pipe at first: each write
//                  would block once, until the program has waited for it
//   short_writes   standard output takes at most this many bytes a write
// Returns { writes, stdout, stderr, status }.
export function run(bytes, { refuse_output = false, small_heap = false, busy_output = false, short_writes = 0 } = {}) {
    const module = new WebAssembly.Module(small_heap ? with_fixed_memory(bytes) : bytes);
    const missing = missing_imports(module);
    if (missing.length > 0) {
        throw new Error(`the program asks for what this page does not provide: ${missing.join(', ')}`);
    }
    const writes = [];
    const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
    let memory = null;
    let waited = false;

    const fd_write = (fd, iovs, iovs_count, written_at) => {
        if (fd !== 1 && fd !== 2) {
            return errno_badf;
        }
        if (fd === 1 && refuse_output) {
            return errno_nospc;
        }
        if (fd === 1 && busy_output && !waited) {
            return errno_again;
        }
        waited = false;
        const view = new DataView(memory.buffer);
        let room = fd === 1 && short_writes > 0 ? short_writes : Infinity;
        let written = 0;
        let text = '';
        for (let i = 0; i < iovs_count && room > 0; ++i) {
            const start = view.getUint32(iovs + 8 * i, true);
            const length = Math.min(view.getUint32(iovs + 8 * i + 4, true), room);
            text += decoders[fd].decode(new Uint8Array(memory.buffer, start, length), { stream: true });
            written += length;
            room -= length;
        }
        writes.push({ stream: fd, text });
        view.setUint32(written_at, written, true);
        return errno_success;
    };

    // Every wait is over at once: standard output never blocks here, and
    // a pause needs no real time. One event per subscription, all ready.
    const poll_oneoff = (subscriptions, events, count, events_written_at) => {
        waited = true;
        const view = new DataView(memory.buffer);
        for (let i = 0; i < count; ++i) {
            const subscription = subscriptions + 48 * i;
            const event = events + 32 * i;
            new Uint8Array(memory.buffer, event, 32).fill(0);
            view.setBigUint64(event, view.getBigUint64(subscription, true), true);
            view.setUint8(event + 10, view.getUint8(subscription + 8));
        }
        view.setUint32(events_written_at, count, true);
        return errno_success;
    };

    const proc_exit = (status) => {
        throw new process_exit(status);
    };

    const instance = new WebAssembly.Instance(module, {
        wasi_snapshot_preview1: { fd_write, poll_oneoff, proc_exit },
    });
    memory = instance.exports.memory;
    if (small_heap) {
        // Whatever the fixed memory still has free is taken, largest
        // blocks first, until not even one byte is left.
        const { malloc } = instance.exports;
        for (let size = 1 << 16; size >= 1; size >>= 1) {
            while (malloc(size) !== 0) {
                // taken
            }
        }
    }

    let status = 0;
    try {
        instance.exports._start();
    } catch (error) {
        if (!(error instanceof process_exit)) {
            throw error;
        }
        status = error.status;
    }
    const text_of = (stream) =>
        writes
            .filter((write) => write.stream === stream)
            .map((write) => write.text)
            .join('');
    return { writes, stdout: text_of(1), stderr: text_of(2), status };
}
