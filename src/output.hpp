// The program's console output: text and value fields written to standard
// output unbuffered, each write checked, and the failure reports that end
// the process on standard error. Whatever fails, a write, the heap or a link
// check, is reported here, in one format, and the exit status is then 1.
#pragma once

#include "trace.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

// Readies the process for output: a reader that has gone or a file at its
// size limit fails the write rather than ending the process. Call once,
// before any output.
void start_output() noexcept;

// Writes all of `text` to standard output, or reports the failed write and
// ends the process. `where` is the caller's line, for the trace.
void put(std::string_view text, source_line where = {});

inline void new_line(source_line where = {}) { put("\n", where); }

// Text and its line end go out in one write; taking the literal itself
// keeps its length known at compile time, so no line is ever too long.
template <std::size_t size>
void put_line(const char (&text)[size], source_line where = {})
{
    std::array<char, size> line{};
    std::char_traits<char>::copy(line.data(), std::data(text), size - 1);
    line.back() = '\n';
    put({line.data(), line.size()}, where);
}

// Eleven characters hold the longest 32-bit value, -2147483648.
inline constexpr std::size_t field_width = 11;

using value_field_text = std::array<char, field_width>;

// The value's decimal image, right-aligned and padded with blanks.
value_field_text value_field(std::int32_t value) noexcept;

void put_field(std::int32_t value, source_line where = {});

// Ends an unfinished last line; call once, after the last output.
void finish_output();

// The failure reports. Each ends a line left open on standard output,
// writes "\nraised NAME : MESSAGE\n" to standard error and ends the process
// with exit status 1. What standard output already holds stays there.

// A link check at `file`:`line` found a null link.
[[noreturn]] void raise_access_error(std::string_view file, int line);

// The heap refused a cell.
[[noreturn]] void raise_storage_error();
