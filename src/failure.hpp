#pragma once

// Failure reports. Each writes one report to standard error,
//     "\nraised NAME : MESSAGE\n",
// and ends the process at once with exit status 1. Nothing in the run
// catches them, and what standard output already holds stays there.

#include <string_view>

[[noreturn]] void raise_access_error(std::string_view file, int line);

// The heap refused a cell.
[[noreturn]] void raise_storage_error();

// `reason` is the errno value of the failed write.
[[noreturn]] void raise_device_error(std::string_view what, int reason);

template <typename T>
void check_link(T const* link, std::string_view file, int line)
{
    if (link == nullptr) [[unlikely]] {
        raise_access_error(file, line);
    }
}

// Tests that `link` may be followed; the report names the check's own file,
// without any folder, and line. A macro, because only the preprocessor
// knows where it stands.
#define CHECK_LINK(link) check_link((link), __FILE_NAME__, __LINE__)
