// What the run does, statement by statement, for the page that shows the
// program's source beside its output and its memory. In the WebAssembly
// build each link check, write and request for a cell notes its line of
// the source just before it acts, with what the run's links and cells held
// then, and the page's host reads the notes at every write: the lines that
// ran since the last line of output, the write that ended it, which
// statement gave each link and value what it holds, and, when the run
// stops with a report, the one note whose deed never finished. Other
// builds note nothing, at no cost.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __wasi__
#include <array>
#include <cstring>
#include <source_location>
#endif

// What a noted line did.
enum class ran : std::uint32_t { check = 0, write = 1, allocation = 2 };

// The line of the source that called, taken as a default argument by the
// functions that write or ask for a cell, so that each call names its own.
struct source_line {
#ifdef __wasi__
    // Implicit, as it is made where a default argument stands.
    consteval source_line(std::source_location where = std::source_location::current()) noexcept
        : line(where.line())
    {
    }
    std::uint_least32_t line;
#endif
};

#ifdef __wasi__

// Where the run keeps its three links, set by the run before its first
// write (src/celdemo.cpp): what the notes copy them from, and what the
// page reads the list by. Exported by name (see cmake/build_options.cmake).
extern "C" inline void const* celdemo_links = nullptr;

// The notes, where the page's host finds them (exported as celdemo_trace):
// how many were ever made, then the last `capacity` of them, each its line
// times 4 plus what the line did; the cells in the order the heap handed
// them out; and, beside each note, what the run held just before its deed:
// how many cells there were, the three links, and each cell's value and
// link. The run makes only a few notes between two writes, and the host
// reads at every write; it also checks that it missed none.
struct trace_record {
    static constexpr std::uint32_t capacity = 64;
    static constexpr std::uint32_t most_cells = 3;
    static constexpr std::uint32_t links = 3;
    using held_record = std::array<std::uint32_t, 1 + links + 2 * most_cells>;
    std::uint32_t count;
    std::array<std::uint32_t, capacity> notes;
    std::uint32_t cell_count;
    std::array<std::uint32_t, most_cells> cells;
    std::array<held_record, capacity> held;
};
// The layout that the page reads (web/notes.mjs).
static_assert(offsetof(trace_record, notes) == 4 &&
              offsetof(trace_record, cell_count) == 4 + 4 * 64 &&
              offsetof(trace_record, cells) == 4 + 4 * 64 + 4 &&
              offsetof(trace_record, held) == 4 + 4 * 64 + 4 + 4 * 3 &&
              sizeof(trace_record::held_record) == 4 * 10);

extern "C" inline trace_record celdemo_trace{};

// A cell that the heap has just handed out, at `storage`; a cell beyond
// the first `most_cells` is not held.
inline void note_cell(void* storage) noexcept
{
    if (celdemo_trace.cell_count < trace_record::most_cells) {
        celdemo_trace.cells[celdemo_trace.cell_count] =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(storage));
    }
    ++celdemo_trace.cell_count;
}

// What the run holds now: the number of cells, the three links (null before
// the run has said where they are) and each cell's two fields. Copied as
// bytes: the host reads them as 32-bit words, whatever they are. Out of
// line: every note would carry a copy of it.
[[gnu::noinline]] inline void hold(trace_record::held_record& held) noexcept
{
    held.fill(0);
    held[0] = celdemo_trace.cell_count;
    if (celdemo_links != nullptr) {
        std::memcpy(&held[1], celdemo_links, 4 * trace_record::links);
    }
    for (std::uint32_t i = 0; i < celdemo_trace.cell_count && i < trace_record::most_cells; ++i) {
        // An address that the heap handed out, kept as the host reads it.
        std::memcpy(&held[1 + trace_record::links + 2 * i],
                    reinterpret_cast<void const*>(celdemo_trace.cells[i]), 8);
    }
}

// The note is whole in memory before the deed it names begins, and the
// deed before it is over: the compiler may move no read or write across
// either end. A deed that the machine stops (a read outside memory) then
// leaves its own note last, not half of it, nor a note of the deed after
// it.
inline void note(ran what, std::uint_least32_t line) noexcept
{
    asm volatile("" ::: "memory");
    auto const at = celdemo_trace.count % trace_record::capacity;
    celdemo_trace.notes[at] =
        static_cast<std::uint32_t>(line) << 2U | static_cast<std::uint32_t>(what);
    hold(celdemo_trace.held[at]);
    ++celdemo_trace.count;
    asm volatile("" ::: "memory");
}

inline void note(ran what, source_line where) noexcept { note(what, where.line); }

#else

inline void note(ran /*what*/, std::uint_least32_t /*line*/) noexcept {}
inline void note(ran /*what*/, source_line /*where*/) noexcept {}
inline void note_cell(void* /*storage*/) noexcept {}

#endif
