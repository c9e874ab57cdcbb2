// Test build only, for the leak gates (sanitize and memcheck): the whole run,
// whose cells are kept on purpose, then a block lost outside it. The gate
// must report that block; a suppression wide enough to excuse it fails
// the gate's own test.

#include "celdemo.hpp"
#include "output.hpp"

#include <cstdlib>

namespace {

// volatile: the allocation must happen, and its only pointer must go.
void* volatile lost = nullptr;

} // namespace

int main()
{
    start_output();
    celdemo();
    lost = std::malloc(77);
    lost = nullptr;
    finish_output();
    return 0;
}
