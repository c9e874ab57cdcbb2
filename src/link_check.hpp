// The link check: the run tests every link before it follows it, and a
// null link ends the process with the access check report.
#pragma once

#include "output.hpp"
#include "trace.hpp"

#include <cstdint>
#include <string_view>

template <typename T>
T* check_link(T* link, std::string_view file, int line)
{
    note(ran::check, static_cast<std::uint_least32_t>(line));
    if (link == nullptr) [[unlikely]] {
        raise_access_error(file, line);
    }
    return link;
}

// Tests that `link` may be followed, and gives it back to follow; the
// report names the check's own file, without any folder, and line. A
// macro, because only the preprocessor knows where it stands.
#define CHECK_LINK(link) check_link((link), __FILE_NAME__, __LINE__)
