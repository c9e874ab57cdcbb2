// Test build only: a link check that fails in the middle of a line of
// standard output, to show the report it makes end to end.

#include "link_check.hpp"
#include "output.hpp"

int main()
{
    start_output();
    put("before the check");
    int const* const link = nullptr;
    CHECK_LINK(link); // the failing check
    put_line("after the check");
    finish_output();
    return 0;
}
