#include "failure.hpp"

#include "text_io.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// A report is one line, built whole so that it goes out in one write, in a
// fixed buffer because the heap may be what failed. It is short (a file
// name and a line, or a system's reason); a longer one is cut rather than
// dropped, and still ends its line.
class report_text {
public:
    void append(std::string_view text)
    {
        std::size_t const size = std::min(text.size(), buffer_.size() - 1 - size_);
        text.copy(buffer_.data() + size_, size);
        size_ += size;
    }

    void append(int number)
    {
        std::array<char, std::numeric_limits<int>::digits10 + 2> digits{};
        auto* const end = std::to_chars(digits.begin(), digits.end(), number).ptr;
        append({digits.data(), static_cast<std::size_t>(end - digits.data())});
    }

    [[nodiscard]] std::string_view line()
    {
        buffer_[size_] = '\n';
        return {buffer_.data(), size_ + 1};
    }

private:
    static constexpr std::size_t capacity = 512;
    std::array<char, capacity> buffer_{};
    std::size_t size_ = 0;
};

// Standard error may be unwritable too; the exit status still tells.
[[noreturn]] void report(report_text& message)
{
    std::string_view const text = message.line();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::exit(EXIT_FAILURE);
}

report_text report_start(std::string_view name)
{
    report_text message;
    message.append("\nraised ");
    message.append(name);
    message.append(" : ");
    return message;
}

// A report that stops the run in the middle of a line ends that line
// first, so the report starts on a line of its own. If even that write
// fails, the report is still made.
void end_open_line()
{
    if (output_line_open()) {
        std::fwrite("\n", 1, 1, stdout);
    }
}

} // namespace

void raise_access_error(std::string_view file, int line)
{
    end_open_line();
    report_text message = report_start("CONSTRAINT_ERROR");
    message.append(file);
    message.append(":");
    message.append(line);
    message.append(" access check failed");
    report(message);
}

void raise_storage_error()
{
    end_open_line();
    report_text message = report_start("STORAGE_ERROR");
    message.append("heap exhausted");
    report(message);
}

void raise_device_error(std::string_view what, int reason)
{
    report_text message = report_start("DEVICE_ERROR");
    message.append(what);
    message.append(": ");
    message.append(std::strerror(reason));
    report(message);
}
