#include "text_io.hpp"

#include "failure.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

bool line_open = false;

// The errno value of the write that just failed.
int write_error() noexcept
{
#ifdef _WIN32
    // The Windows C runtime reports a pipe whose reader has gone as EINVAL;
    // the system's own error code (ERROR_BROKEN_PIPE, ERROR_NO_DATA or
    // ERROR_PIPE_NOT_CONNECTED) tells what happened.
    if (errno == EINVAL && (_doserrno == 109 || _doserrno == 232 || _doserrno == 233)) {
        return EPIPE;
    }
#endif
    return errno;
}

} // namespace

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

void put_bytes(std::string_view text)
{
    if (text.empty()) {
        return;
    }
    bool const ends_line = text.back() == '\n';
    while (!text.empty()) {
        errno = 0;
        std::size_t const written = std::fwrite(text.data(), 1, text.size(), stdout);
        text.remove_prefix(written);
        if (text.empty()) {
            break;
        }
        int const reason = write_error();
        if (reason != EINTR) {
            raise_device_error("write to standard output failed", reason);
        }
        // An interrupted write goes on from where it stopped.
        std::clearerr(stdout);
    }
    line_open = !ends_line;
}

void put_field(std::int32_t value)
{
    value_field_text const field = value_field(value);
    put_bytes({field.data(), field.size()});
}

bool output_line_open() noexcept { return line_open; }

void finish_output()
{
    if (line_open) {
        new_line();
    }
}
