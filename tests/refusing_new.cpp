// Test builds only: an allocator that refuses one chosen allocation, as an
// exhausted heap would, and serves all others from malloc. The program
// allocates nothing but its cells, so the nth allocation is the nth cell.

#include <cstdlib>
#include <new>

#ifndef REFUSED_ALLOCATION
#error "REFUSED_ALLOCATION names the allocation to refuse, counting from 1"
#endif

namespace {

int allocations = 0;

} // namespace

// Behaves as the standard allocator does when the heap is exhausted: calls
// the new-handler, and throws only when there is none.
void* operator new(std::size_t size)
{
    bool const refused = ++allocations == REFUSED_ALLOCATION;
    for (;;) {
        if (!refused) {
            if (void* const storage = std::malloc(size == 0 ? 1 : size)) {
                return storage;
            }
        }
        std::new_handler const handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void operator delete(void* storage) noexcept { std::free(storage); }

void operator delete(void* storage, std::size_t /*size*/) noexcept { std::free(storage); }
