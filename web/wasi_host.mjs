// A WASI (preview 1) host of the page's own, for the celdemo module: the
// three system calls that the program makes, answered as a console would,
// and what the program wrote, write by write. It runs the module as a
// process runs a program: from _start to its exit status. No files, no
// clock, no environment: the program asks for none of them.
//
// At every line the program ends on standard output, the host also reads
// the list as it stands in the module's memory: the run's three links and
// every cell they reach, and the cells that nothing reaches any more; and
// which lines of the program's source ran to make that line, as the
// program noted them (src/trace.hpp).
//
// Between two lines it may point any link anywhere, and it decides how
// such a run ends: the program's exit, its own report, or a stop of the
// host's, which never lets a run hang the page: a walk that comes back to
// a cell it has already written on the same line (a cycle), a number of
// writes no run of the program comes near, or a trap of the machine (an
// address outside the program's memory).

const errno_success = 0;
const errno_again = 6;
const errno_badf = 8;
const errno_nospc = 51;

// WASI's records, as wasm32 lays them out: an iovec (where, how long), a
// subscription (its userdata, then its tag) and an event (its userdata,
// an errno, then its type).
const iovec = { size: 8, buf: 0, buf_len: 4 };
const subscription = { size: 48, userdata: 0, tag: 8 };
const event = { size: 32, userdata: 0, type: 10 };

// The program's own records (src/celdemo.cpp pins both layouts): a cell,
// and the record of the run's three links, which the module's export
// celdemo_links points to once the run has started.
const cell = { size: 8, value: 0, next: 4 };
const link_offsets = { head: 0, new_cell: 4, current: 8 };
export const link_names = Object.keys(link_offsets);

// The program's notes of what ran (src/trace.hpp pins the layout): how
// many were ever made, then a ring of the last ones, each a line of the
// source times 4 plus what the line did.
const trace = { count: 0, notes: 4, capacity: 64 };
const deeds = ['check', 'write', 'allocation'];

// The functions this host provides, under wasi_snapshot_preview1. The
// module must import exactly these (tests/linkage.sh reads this list).
export const provided = ['fd_write', 'poll_oneoff', 'proc_exit'];

class process_exit extends Error {
    constructor(status) {
        super(`exit ${status}`);
        this.status = status;
    }
}

// A run that the host ends itself: why ('cycle' or 'writes'), and for a
// cycle the cell that the walk came back to.
class host_stop extends Error {
    constructor(why, cell = null) {
        super(`stopped: ${why}`);
        this.why = why;
        this.cell = cell;
    }
}

// More writes than this, and the run is going on for ever: a normal run
// makes 26, and one that standard output takes 7 bytes at a time, 86.
export const write_limit = 1000;

// Where a link may be pointed, besides null and a cell: an address where
// no cell is, inside the program's memory, and one outside it. The first
// is the last cell's room of the memory, which the heap, growing up from
// far below and asked for three cells, never hands out: it holds zeros,
// so the program reads a value of 0 and a null link there, at every run.
// The second is beyond any memory a module of 32-bit addresses can have.
export const stray_address = (memory_size) => memory_size - cell.size;
export const outside_address = 0xfffffff8;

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
    const memory_section = 5;
    const limits_without_maximum = 0;
    const limits_with_maximum = 1;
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
        if (bytes[at] === memory_section) {
            // One memory that may grow without limit: the count, the flags
            // of its limits, then its minimum. Anything else is not what
            // the program is linked as.
            const [count, limits] = read_leb(body);
            if (count !== 1 || bytes[limits] !== limits_without_maximum) {
                throw new Error('the module\'s memory is not one memory without a maximum');
            }
            const [, minimum_end] = read_leb(limits + 1);
            if (minimum_end !== body + size) {
                throw new Error('the module\'s memory section holds more than its one memory');
            }
            const minimum = bytes.subarray(limits + 1, minimum_end);
            const section = [1, limits_with_maximum, ...minimum, ...minimum];
            const after = bytes.subarray(body + size);
            const patched = new Uint8Array(at + 2 + section.length + after.length);
            patched.set(bytes.subarray(0, at));
            patched.set([memory_section, section.length, ...section], at);
            patched.set(after, at + 2 + section.length);
            return patched;
        }
        at = body + size;
    }
    throw new Error('the module has no memory of its own');
}

// The cell that holds `value` among `cells` (the list as read_list gives
// it), or null.
const holding = (cells, value) => cells.find((found) => !found.stray && found.value === value)?.address ?? null;

// The address of a field of the program's memory, named as a path from
// one of the three links, or from the cell that holds a value: "head" is
// the link itself, "head.next" the link in head's cell, "head.next.value"
// the value in the cell after it, "14.next" the link in the cell holding
// 14. Null where a link on the way is null, or no cell holds the value.
function field_address(view, record, path, cells) {
    const [start, ...fields] = path.split('.');
    const by_value = /^-?\d+$/.test(start);
    if ((!by_value && !(start in link_offsets)) || fields.some((field) => !(field in cell) || field === 'size') ||
        (by_value && fields.length === 0)) {
        throw new Error(`no such field: ${path}`);
    }
    let address = record + link_offsets[start];
    if (by_value) {
        const found = holding(cells, Number(start));
        if (found === null) {
            return null;
        }
        address = found + cell[fields.shift()];
    }
    for (const field of fields) {
        const target = view.getUint32(address, true);
        if (target === 0) {
            return null;
        }
        address = target + cell[field];
    }
    return address;
}

// The address that an edit's target names: 0 for null, the cell that
// holds a value ({ holding: 14 }), 'stray' or 'outside'; null where no
// cell holds that value yet.
function target_address(target, cells, memory_size) {
    if (target === null) {
        return 0;
    }
    if (target === 'stray') {
        return stray_address(memory_size);
    }
    if (target === 'outside') {
        return outside_address;
    }
    if (typeof target?.holding === 'number') {
        return holding(cells, target.holding);
    }
    throw new Error(`no such target: ${JSON.stringify(target)}`);
}

// The list as it stands in memory: where each link points (0 for null),
// every cell that the links reach, in the order they reach them, and every
// cell seen before that nothing reaches any more. `seen` holds every
// cell's address ever reached, and grows. `strays` holds the addresses
// where the host pointed a link and no cell is: one that a link reaches
// is listed with the cells, marked `stray` (and `outside` where it is
// outside the memory, with nothing read there), holding what memory holds
// there, which the program reads as a cell's. The field that an edit
// changed (`changed`: { at, value }) is named while it holds what the edit
// wrote: by `cut` where that was null, by `moved` where it was an address.
function read_list(view, record, seen, strays, changed) {
    const links = {};
    for (const name of link_names) {
        links[name] = record === 0 ? 0 : view.getUint32(record + link_offsets[name], true);
    }
    const inside = (address) => address !== 0 && address + cell.size <= view.byteLength;
    const edited = (at, value) => changed !== null && at === changed.at && value === changed.value;
    const cells = new Map();
    const read_cell = (address, reachable) => {
        if (!inside(address)) {
            return { address, value: null, next: 0, reachable, stray: true, outside: true, cut: false, moved: false };
        }
        const next = view.getUint32(address + cell.next, true);
        const found = {
            address, value: view.getInt32(address + cell.value, true), next, reachable,
            cut: edited(address + cell.next, next) && next === 0,
            moved: edited(address + cell.next, next) && next !== 0,
        };
        return strays.has(address) ? { ...found, stray: true } : found;
    };
    for (const name of link_names) {
        for (let address = links[name]; (inside(address) || strays.has(address)) && !cells.has(address);) {
            const found = read_cell(address, true);
            cells.set(address, found);
            address = found.next;
        }
    }
    for (const [address, found] of cells) {
        if (!found.stray) {
            seen.add(address);
        }
    }
    const lost = [...seen].filter((address) => !cells.has(address)).map((address) => read_cell(address, false));
    const changed_link = (cut) => link_names.find((name) => record !== 0 &&
        edited(record + link_offsets[name], links[name]) && (links[name] === 0) === cut) ?? null;
    return { links, cut_link: changed_link(true), moved_link: changed_link(false), cells: [...cells.values(), ...lost] };
}

// What a step of the run marks in the source, from the notes made for
// it: every line that ran, and the write that ended the step's line.
function marks_of(notes) {
    const writes = notes.filter((note) => note.deed === 'write');
    return {
        ran: [...new Set(notes.map((note) => note.line))].sort((a, b) => a - b),
        wrote: writes.at(-1)?.line ?? null,
    };
}

// Runs the module once. Each write is kept as the program made it:
// { stream: 1 or 2, text }. Situations a console can be in:
//   refuse_output  standard output refuses every write: its device is full
//   small_heap     the heap cannot supply a cell: the host takes what the
//                  module's fixed memory has free before the program starts
//   busy_output    standard output is a full pipe at first: each write
//                  would block once, until the program has waited for it
//   short_writes   standard output takes at most this many bytes a write
// and what is done to the program's memory as it runs:
//   edits          [{ after_line, field, to }]: right after standard
//                  output's line `after_line` is written, the field that
//                  `field` names (see field_address) is pointed to `to`
//                  (see target_address); { after_line, field, value } sets
//                  it to the number `value` instead. A link set to null is
//                  cut, one set to an address moved, and the list shows it
// Returns { writes, stdout, stderr, status, lines, marks, end, report,
// stopped, skipped }: `lines` holds the list at each line that standard
// output ended, `end` the list when the run was over (null for both where
// the module does not say where its links are); `marks` the lines of the
// source that each of those steps marks ({ ran, wrote }: see marks_of;
// null where the module notes nothing); `report`, for a run that ended in
// a report on standard error, its step: the list as the report found it
// and { ran, failed }, `failed` the line whose deed never finished;
// `stopped`, for a run that never ended by itself, its step likewise, with
// why: 'cycle' (and `cell`, the address the walk came back to), 'writes'
// (more than write_limit) or 'trap' (and the machine's `message`), and
// `status` null; `skipped` the edits that could not be made, each with
// `missing`: 'field' (a null link on the way, or no cell holding the value
// yet) or 'target' (no cell holding the value yet).
export function run(bytes, { refuse_output = false, small_heap = false, busy_output = false, short_writes = 0,
    edits = [] } = {}) {
    const module = new WebAssembly.Module(small_heap ? with_fixed_memory(bytes) : bytes);
    const missing = missing_imports(module);
    if (missing.length > 0) {
        throw new Error(`the program asks for what this page does not provide: ${missing.join(', ')}`);
    }
    const writes = [];
    const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
    let memory = null;
    let links_pointer = null;
    let waited = false;
    const lines = [];
    const seen = new Set();
    let changed = null;
    const strays = new Set();
    const skipped = [];
    let trace_at = null;
    let notes_read = 0;
    // Noted since the last step ended.
    let pending = [];
    const marks = [];
    let write_calls = 0;
    // The write notes read so far, and the cells written on the line being
    // written (see walk_guard).
    let write_notes = 0;
    let writes_checked = 0;
    let line_writes = [];

    // The notes made since the last read. The program makes only a few
    // between two writes; more than its ring holds would lose some.
    const read_notes = () => {
        const view = new DataView(memory.buffer);
        const count = view.getUint32(trace_at + trace.count, true);
        if (count - notes_read > trace.capacity) {
            throw new Error(`the program noted ${count - notes_read} lines between two writes, more than its trace holds`);
        }
        for (; notes_read < count; ++notes_read) {
            const note = view.getUint32(trace_at + trace.notes + 4 * (notes_read % trace.capacity), true);
            pending.push({ line: note >>> 2, deed: deeds[note & 3] });
            if (deeds[note & 3] === 'write') {
                ++write_notes;
            }
        }
    };
    // A line's step ends with the write that ended it: whatever the
    // program noted after that write, such as a cell asked for before the
    // output layer closed the line with a report, is the next step's.
    const end_step = () => {
        const last_write = pending.findLastIndex((note) => note.deed === 'write');
        marks.push(marks_of(pending.slice(0, last_write + 1)));
        pending = pending.slice(last_write + 1);
    };

    // The list now, after whatever edit is due after line `line`.
    const observe = (line) => {
        const view = new DataView(memory.buffer);
        const record = view.getUint32(links_pointer, true);
        for (const edit of edits.filter((edit) => edit.after_line === line)) {
            const { cells } = read_list(view, record, seen, strays, changed);
            const address = record === 0 ? null : field_address(view, record, edit.field, cells);
            const value = 'to' in edit ? target_address(edit.to, cells, view.byteLength) : edit.value;
            if (address === null || value === null) {
                skipped.push({ ...edit, missing: address === null ? 'field' : 'target' });
                continue;
            }
            if (edit.field.endsWith('.value')) {
                view.setInt32(address, value, true);
            } else {
                view.setUint32(address, value, true);
                changed = { at: address, value };
                if (edit.to === 'stray' || edit.to === 'outside') {
                    strays.add(value);
                }
            }
        }
        return read_list(view, record, seen, strays, changed);
    };

    // A walk that comes back to a cell it has already written on this line
    // of output would write for ever: the host stops it at the write that
    // would write that cell again. A write writes a cell when it is the
    // value of the cell that `current` points at, as the program writes a
    // value (the text is the number, padded). A write that goes on where a
    // short or blocked one left off is the same write (no new write noted).
    const walk_guard = (text) => {
        if (write_notes === writes_checked) {
            return;
        }
        writes_checked = write_notes;
        const view = new DataView(memory.buffer);
        const record = view.getUint32(links_pointer, true);
        const current = record === 0 ? 0 : view.getUint32(record + link_offsets.current, true);
        if (current === 0 || current + cell.size > view.byteLength ||
            text.trim() !== String(view.getInt32(current + cell.value, true))) {
            return;
        }
        if (line_writes.includes(current)) {
            throw new host_stop('cycle', current);
        }
        line_writes.push(current);
    };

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
        if (++write_calls > write_limit) {
            throw new host_stop('writes');
        }
        const view = new DataView(memory.buffer);
        let room = fd === 1 && short_writes > 0 ? short_writes : Infinity;
        let written = 0;
        let text = '';
        for (let i = 0; i < iovs_count && room > 0; ++i) {
            const start = view.getUint32(iovs + iovec.size * i + iovec.buf, true);
            const length = Math.min(view.getUint32(iovs + iovec.size * i + iovec.buf_len, true), room);
            text += decoders[fd].decode(new Uint8Array(memory.buffer, start, length), { stream: true });
            written += length;
            room -= length;
        }
        // A write that the guard stops is never made: it is not kept.
        if (trace_at !== null) {
            read_notes();
            if (fd === 1 && links_pointer !== null) {
                walk_guard(text);
            }
        }
        writes.push({ stream: fd, text });
        view.setUint32(written_at, written, true);
        if (fd === 1 && text.includes('\n')) {
            line_writes = [];
        }
        if (fd === 1 && links_pointer !== null) {
            for (let ends = text.split('\n').length - 1; ends > 0; --ends) {
                if (trace_at !== null) {
                    end_step();
                }
                lines.push(observe(lines.length + 1));
            }
        }
        return errno_success;
    };

    // Every wait is over at once: standard output never blocks here, and
    // a pause needs no real time. One event per subscription, all ready.
    const poll_oneoff = (subscriptions, events, count, events_written_at) => {
        waited = true;
        const view = new DataView(memory.buffer);
        for (let i = 0; i < count; ++i) {
            const from = subscriptions + subscription.size * i;
            const to = events + event.size * i;
            new Uint8Array(memory.buffer, to, event.size).fill(0);
            view.setBigUint64(to + event.userdata, view.getBigUint64(from + subscription.userdata, true), true);
            view.setUint8(to + event.type, view.getUint8(from + subscription.tag));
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
    if (instance.exports.celdemo_links instanceof WebAssembly.Global) {
        links_pointer = instance.exports.celdemo_links.value;
    }
    if (instance.exports.celdemo_trace instanceof WebAssembly.Global) {
        trace_at = instance.exports.celdemo_trace.value;
    }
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
    let ending = null;
    try {
        instance.exports._start();
    } catch (error) {
        if (error instanceof process_exit) {
            status = error.status;
        } else if (error instanceof host_stop) {
            ending = { why: error.why, cell: error.cell };
        } else if (error instanceof WebAssembly.RuntimeError) {
            ending = { why: 'trap', message: error.message };
        } else {
            throw error;
        }
    }
    const text_of = (stream) =>
        writes
            .filter((write) => write.stream === stream)
            .map((write) => write.text)
            .join('');
    const end = links_pointer === null ? null : observe(null);
    const stderr = text_of(2);
    // The step that ends a run that did not end normally: the list as it
    // ended, and, where the module notes what ran, the marks. The last note
    // is the deed that never finished; the others ran before it.
    const last_step = () => {
        const step = { state: end, marks: null };
        if (trace_at !== null) {
            read_notes();
            const failed = pending.at(-1)?.line ?? null;
            step.marks = { ran: marks_of(pending).ran.filter((line) => line !== failed), failed };
        }
        return step;
    };
    const report = ending === null && stderr !== '' && end !== null ? last_step() : null;
    const stopped = ending === null ? null : { ...last_step(), ...ending };
    return {
        writes, stdout: text_of(1), stderr, status: ending === null ? status : null,
        lines: links_pointer === null ? null : lines,
        marks: links_pointer === null || trace_at === null ? null : marks, end, report, stopped, skipped,
    };
}
