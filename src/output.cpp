// How the output layer (output.hpp) writes: the system's own call, one
// write loop for both standard streams, and the reports built in a fixed
// buffer (CONTRIBUTING.md, Decisions, "The system's own write, no stdio").

#include "output.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
// The C runtime's own descriptor write: no stdio buffer, and the console's
// line-feed translation kept.
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

// WebAssembly under WASI has no signals: a write there fails with an error
// of its own instead.
#ifndef __wasi__
#include <csignal>
#endif

namespace {

constexpr int output_descriptor = 1;
constexpr int error_descriptor = 2;

// True while the last thing written to standard output did not end a line.
bool line_open = false;

// One write of `size` bytes of `data` to `descriptor`: the number written,
// or -1 with errno set. The program's writes are all short: a line at most.
long write_once(int descriptor, char const* data, std::size_t size)
{
#ifdef _WIN32
    return _write(descriptor, data, static_cast<unsigned int>(size));
#else
    return ::write(descriptor, data, size);
#endif
}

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

    // Byte by byte: a report is made once, and the library's copies would
    // cost every normal run a symbol to bind at start.
    void append(std::string_view text)
    {
        for (char const next : text) {
            if (!append_byte(next)) {
                return;
            }
        }
    }

    // A C string, such as the system's reason, taken up to its end or to
    // what the buffer holds, whichever comes first. Its length is known
    // only by walking it.
    void append(char const* text)
    {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        for (; *text != '\0'; ++text) {
            if (!append_byte(*text)) {
                return;
            }
        }
    }

    // The value field's own digits, without its padding: one way to write
    // a number in the whole program.
    void append(std::int32_t number)
    {
        value_field_text const field = value_field(number);
        std::size_t first = 0;
        while (field[first] == ' ') {
            ++first;
        }
        append({&field[first], field.size() - first});
    }

    [[nodiscard]] std::string_view line()
    {
        buffer_[size_] = '\n';
        return {buffer_.data(), size_ + 1};
    }

private:
    // False once the buffer is full, with room left for the line's end.
    bool append_byte(char byte)
    {
        if (size_ + 1 == buffer_.size()) {
            return false;
        }
        buffer_[size_++] = byte;
        return true;
    }

    static constexpr std::size_t capacity = 512;
    std::array<char, capacity> buffer_{};
    std::size_t size_ = 0;
};

// A report that stops the run in the middle of a line ends that line
// first, so the report starts on a line of its own. If even that write
// fails, the report is still made.
void end_open_line()
{
    if (line_open) {
        static_cast<void>(write_once(output_descriptor, "\n", 1));
    }
}

// The errno value of the write that just failed.
int last_write_errno() noexcept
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

#ifndef _WIN32
// `descriptor` refused a write that would have blocked: the parent may
// have left it non-blocking, and a full pipe is no failure of the device.
// Waits until it can take more, or, where the wait itself is refused (poll
// counts its descriptors against the open-file limit, which may be 0), a
// little while; the next write says which it was.
void wait_for(int descriptor)
{
    pollfd stream{.fd = descriptor, .events = POLLOUT, .revents = 0};
    int ready = 0;
    do {
        ready = poll(&stream, 1, -1);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        // A poll of no descriptors is a pause of 10 ms that no limit refuses.
        static_cast<void>(poll(nullptr, 0, 10));
    }
}
#endif

// After a write of `rest` to `descriptor` that returned `result` rather
// than all of it: what was written has gone out, and the rest is written
// again for as long as each write takes some of it. An interrupted write
// goes on; so does one that would have blocked, once the descriptor can
// take more. Returns 0 once all of it is out, else the reason the write
// failed: the errno value, or -1 for a write that took nothing and gave no
// reason, which is not tried for ever. Kept out of line, away from the one
// write that every normal call makes.
[[gnu::cold, gnu::noinline]] int write_rest(int descriptor, std::string_view rest, long result)
{
    for (;;) {
        if (result > 0) {
            rest.remove_prefix(static_cast<std::size_t>(result));
            if (rest.empty()) {
                return 0;
            }
        } else if (result == 0) {
            return -1;
        } else if (int const reason = last_write_errno(); reason == EINTR) {
            // Interrupted before anything was written: write again.
#ifndef _WIN32
        } else if (reason == EAGAIN || reason == EWOULDBLOCK) {
            wait_for(descriptor);
#endif
        } else {
            return reason != 0 ? reason : -1;
        }
        result = write_once(descriptor, rest.data(), rest.size());
    }
}

// All of `text` to `descriptor`: 0, or the reason it failed (write_rest).
int write_all(int descriptor, std::string_view text)
{
    long const written = write_once(descriptor, text.data(), text.size());
    if (written < 0 || static_cast<std::size_t>(written) != text.size()) [[unlikely]] {
        return write_rest(descriptor, text, written);
    }
    return 0;
}

// Standard error may be unwritable too; the exit status still tells. It is
// written as standard output is: a full pipe is waited for, not dropped.
[[noreturn]] void report(report_text& message)
{
    static_cast<void>(write_all(error_descriptor, message.line()));
    std::exit(EXIT_FAILURE);
}

// `reason` is an errno value, or -1 where the system gave none.
[[noreturn]] void raise_device_error(int reason)
{
    report_text message("DEVICE_ERROR");
    message.append("write to standard output failed: ");
    message.append(reason > 0 ? std::strerror(reason) : "cut short, no reason given");
    report(message);
}

// All of `text` to standard output, or the device error report.
void write_output(std::string_view text)
{
    if (int const reason = write_all(output_descriptor, text); reason != 0) [[unlikely]] {
        raise_device_error(reason);
    }
    line_open = text.back() != '\n';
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
    // Nothing to make unbuffered: every write is the system's own, with no
    // stdio buffer in between. A reader that has gone, or a file grown to
    // its size limit, must get a report and exit status 1, not a silent
    // death by signal: the write then fails with EPIPE or EFBIG instead.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void put(std::string_view text, source_line where)
{
    if (text.empty()) {
        return;
    }
    note(ran::write, where);
    write_output(text);
}

value_field_text value_field(std::int32_t value) noexcept
{
    value_field_text field{};
    field.fill(' ');
    // Digits from the right. The magnitude of -2147483648 does not fit a
    // 32-bit signed value; it does fit the unsigned one.
    auto magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        magnitude = 0U - magnitude;
    }
    std::size_t next = field.size();
    do {
        field[--next] = static_cast<char>('0' + magnitude % 10U);
        magnitude /= 10U;
    } while (magnitude != 0U);
    if (value < 0) {
        field[--next] = '-';
    }
    return field;
}

void put_field(std::int32_t value, source_line where)
{
    value_field_text const field = value_field(value);
    put({field.data(), field.size()}, where);
}

// The line end is the output layer's own, not a statement of the run's:
// it is not noted.
void finish_output()
{
    if (line_open) {
        write_output("\n");
    }
}
