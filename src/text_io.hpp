#pragma once

// The output layer: text and value fields written to standard output with
// no buffering, so that each write reaches the stream at once and a failed
// write is reported where it happens.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

// Eleven characters hold the longest 32-bit value, -2147483648.
inline constexpr std::size_t field_width = 11;

using value_field_text = std::array<char, field_width>;

// The value's decimal image, right-aligned and padded with blanks.
value_field_text value_field(std::int32_t value) noexcept;

// Makes both standard streams unbuffered; call once, before any output.
void start_output() noexcept;

// Writes all of `text` to standard output or ends the process with a
// device error report.
void put_bytes(std::string_view text);

inline void put(std::string_view text) { put_bytes(text); }

inline void new_line() { put_bytes("\n"); }

// Text and its line end go out in one write; taking the literal itself
// keeps its length known at compile time, so no line is ever too long.
template <std::size_t size>
void put_line(const char (&text)[size])
{
    std::array<char, size> line{};
    std::char_traits<char>::copy(line.data(), std::data(text), size - 1);
    line.back() = '\n';
    put_bytes({line.data(), line.size()});
}

void put_field(std::int32_t value);

// True while the last thing written to standard output did not end a line.
bool output_line_open() noexcept;

// Ends an unfinished last line; call once, after the last output.
void finish_output();
