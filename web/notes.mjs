// The program's notes of what ran, as its memory holds them
// (src/trace.hpp): each link check, write and request for a cell notes
// its line of the source just before it acts. Read at every write, they
// give each step of the run the lines of the source it marks.

// How many notes were ever made, then a ring of the last ones, each a line
// of the source times 4 plus what the line did.
const trace = { count: 0, notes: 4, capacity: 64 };
const deeds = ['check', 'write', 'allocation'];

// What a step of the run marks in the source, from the notes made for
// it: every line that ran, and the write that ended the step's line.
function marks_of(notes) {
    const writes = notes.filter((note) => note.deed === 'write');
    return {
        ran: [...new Set(notes.map((note) => note.line))].sort((a, b) => a - b),
        wrote: writes.at(-1)?.line ?? null,
    };
}

// Reads the notes of one run from the record at `trace_at`:
//   read(view)    takes the notes made since the last read
//   end_step()    the step whose line a write has just ended is over
//   marks         what each step that is over marks ({ ran, wrote })
//   writes        how many writes were noted so far
//   last_marks()  what the step that ends a run in a report or a stop
//                 marks: { ran, failed }, `failed` the line of the last
//                 note, whose deed never finished
export function note_reader(trace_at) {
    let read_so_far = 0;
    // Noted since the last step ended.
    let pending = [];
    const reader = {
        marks: [],
        writes: 0,
        read(view) {
            const count = view.getUint32(trace_at + trace.count, true);
            if (count - read_so_far > trace.capacity) {
                throw new Error(`the program noted ${count - read_so_far} lines between two writes, more than its trace holds`);
            }
            for (; read_so_far < count; ++read_so_far) {
                const note = view.getUint32(trace_at + trace.notes + 4 * (read_so_far % trace.capacity), true);
                pending.push({ line: note >>> 2, deed: deeds[note & 3] });
                if (deeds[note & 3] === 'write') {
                    ++reader.writes;
                }
            }
        },
        // A line's step ends with the write that ended it: whatever the
        // program noted after that write, such as a cell asked for before
        // the output layer closed the line with a report, is the next
        // step's.
        end_step() {
            const last_write = pending.findLastIndex((note) => note.deed === 'write');
            reader.marks.push(marks_of(pending.slice(0, last_write + 1)));
            pending = pending.slice(last_write + 1);
        },
        last_marks() {
            const failed = pending.at(-1)?.line ?? null;
            return { ran: marks_of(pending).ran.filter((line) => line !== failed), failed };
        },
    };
    return reader;
}
