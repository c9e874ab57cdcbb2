// What the run does, statement by statement, for the page that shows the
// program's source beside its output and its memory. In the WebAssembly
// build each link check, write and request for a cell notes its line of
// the source just before it acts, and the page's host reads the notes at
// every write: the lines that ran since the last line of output, the write
// that ended it, and, when the run stops with a report, the one note whose
// deed never finished. Other builds note nothing, at no cost.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __wasi__
#include <array>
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

// The notes, where the page's host finds them (exported as celdemo_trace):
// how many were ever made, then the last `capacity` of them, each its line
// times 4 plus what the line did. The run makes only a few between two
// writes, and the host reads at every write; it also checks that it missed
// none.
struct trace_record {
    static constexpr std::uint32_t capacity = 64;
    std::uint32_t count;
    std::array<std::uint32_t, capacity> notes;
};
// The layout that the page reads (web/notes.mjs).
static_assert(sizeof(trace_record) == 4 + 4 * 64 && offsetof(trace_record, notes) == 4);

extern "C" inline trace_record celdemo_trace{};

// The note is whole in memory before the deed it names begins, and the
// deed before it is over: the compiler may move no read or write across
// either end. A deed that the machine stops (a read outside memory) then
// leaves its own note last, not half of it, nor a note of the deed after
// it.
inline void note(ran what, std::uint_least32_t line) noexcept
{
    asm volatile("" ::: "memory");
    celdemo_trace.notes[celdemo_trace.count % trace_record::capacity] =
        static_cast<std::uint32_t>(line) << 2U | static_cast<std::uint32_t>(what);
    ++celdemo_trace.count;
    asm volatile("" ::: "memory");
}

inline void note(ran what, source_line where) noexcept { note(what, where.line); }

#else

inline void note(ran /*what*/, std::uint_least32_t /*line*/) noexcept {}
inline void note(ran /*what*/, source_line /*where*/) noexcept {}

#endif
