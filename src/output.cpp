// The output layer: unbuffered, checked writes to standard output, the value
// field, and the failure reports. Every failed write is diagnosed here, with
// the system's reason, in one place.

#include "output.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// True while the last thing written to standard output did not end a line.
bool line_open = false;

// A report is one line, built whole so that it goes out in one write, in a
// fixed buffer because the heap may be what failed. It is short (a file
// name and a line, or a system's reason); a longer one is cut rather than
// dropped, and still ends its line.
class report_text {
public:
    explicit report_text(std::string_view name)
    {
        append("\nraised ");
        append(name);
        append(" : ");
    }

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

// A report that stops the run in the middle of a line ends that line
// first, so the report starts on a line of its own. If even that write
// fails, the report is still made.
void end_open_line()
{
    if (line_open) {
        std::fwrite("\n", 1, 1, stdout);
    }
}

// The errno value of the write that just failed, or 0 where the system
// gave no reason.
int write_error() noexcept
{
#ifdef _WIN32
    // The Windows C runtime says EINVAL for failures it has no name for; the
    // system's own error code tells what happened. A pipe whose reader has
    // gone is ERROR_BROKEN_PIPE, ERROR_NO_DATA or ERROR_PIPE_NOT_CONNECTED;
    // no code at all (a disk that filled during the write) is no reason.
    if (errno == EINVAL) {
        if (_doserrno == 109 || _doserrno == 232 || _doserrno == 233) {
            return EPIPE;
        }
        if (_doserrno == 0) {
            return 0;
        }
    }
#endif
    return errno;
}

// Whether the write that failed with `reason` may go on from where it
// stopped. An interrupted write may. So may one that would have blocked:
// the parent may have left standard output non-blocking, and a full pipe
// is no failure of the device, so this waits until it can take more.
bool may_go_on(int reason)
{
    if (reason == EINTR) {
        return true;
    }
#ifndef _WIN32
    if (reason == EAGAIN || reason == EWOULDBLOCK) {
        pollfd output{.fd = STDOUT_FILENO, .events = POLLOUT, .revents = 0};
        int ready = 0;
        do {
            ready = poll(&output, 1, -1);
        } while (ready < 0 && errno == EINTR);
        // Ready, or in error: the next write says which.
        return ready > 0;
    }
#endif
    return false;
}

[[noreturn]] void raise_device_error(int reason)
{
    report_text message("DEVICE_ERROR");
    message.append("write to standard output failed: ");
    message.append(reason != 0 ? std::strerror(reason) : "cut short, no reason given");
    report(message);
}

// After a write that stopped short of `rest`: what the C library counts as
// written has gone out, and the rest is written again only when the system
// said why it stopped and that it may go on. Kept out of line, away from
// the one write that every normal call makes.
[[gnu::cold, gnu::noinline]] void write_rest(std::string_view rest)
{
    while (!rest.empty()) {
        int const reason = write_error();
        if (!may_go_on(reason)) {
            raise_device_error(reason);
        }
        std::clearerr(stdout);
        errno = 0;
        rest.remove_prefix(std::fwrite(rest.data(), 1, rest.size(), stdout));
    }
}

} // namespace

void raise_access_error(std::string_view file, int line)
{
    end_open_line();
    report_text message("CONSTRAINT_ERROR");
    message.append(file);
    message.append(":");
    message.append(line);
    message.append(" access check failed");
    report(message);
}

void raise_storage_error()
{
    end_open_line();
    report_text message("STORAGE_ERROR");
    message.append("heap exhausted");
    report(message);
}

void start_output() noexcept
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // A reader that has gone, or a file grown to its size limit, must get a
    // report and exit status 1, not a silent death by signal: the write
    // then fails with EPIPE or EFBIG instead.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void put(std::string_view text)
{
    if (text.empty()) {
        return;
    }
    errno = 0;
    std::size_t const written = std::fwrite(text.data(), 1, text.size(), stdout);
    if (written != text.size()) [[unlikely]] {
        write_rest({text.data() + written, text.size() - written});
    }
    line_open = text.back() != '\n';
}

value_field_text value_field(std::int32_t value) noexcept
{
    value_field_text field{};
    field.fill(' ');
    value_field_text digits{};
    // Cannot fail: the buffer holds every 32-bit value.
    auto* const end = std::to_chars(digits.begin(), digits.end(), value).ptr;
    std::copy_backward(digits.begin(), end, field.end());
    return field;
}

void put_field(std::int32_t value)
{
    value_field_text const field = value_field(value);
    put({field.data(), field.size()});
}

void finish_output()
{
    if (line_open) {
        new_line();
    }
}
