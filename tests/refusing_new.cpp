// Test builds only: the program's allocator, except that it refuses one
// chosen request as an exhausted heap would. The program allocates nothing
// but its cells, so the nth request is the nth cell.

#include "output.hpp"

#include <cstdlib>
#include <new>

#ifndef REFUSED_ALLOCATION
#error "REFUSED_ALLOCATION names the request to refuse, counting from 1"
#endif

namespace {

int requests = 0;

} // namespace

void* operator new(std::size_t size)
{
    if (++requests != REFUSED_ALLOCATION) {
        if (void* const storage = std::malloc(size == 0 ? 1 : size)) {
            return storage;
        }
    }
    raise_storage_error();
}

void operator delete(void* storage) noexcept { std::free(storage); }

void operator delete(void* storage, std::size_t /*size*/) noexcept { std::free(storage); }
