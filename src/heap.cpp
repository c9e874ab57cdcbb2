// The program's allocator: every cell comes from the C heap, and a refused
// request ends the run with the storage error report rather than an
// exception that nothing would catch. Replacing the library's operator new
// also keeps its exception machinery out of the executable, which is most
// of what a start would cost beyond the C library's own (bench/run.sh).

#include "output.hpp"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size)
{
    if (void* const storage = std::malloc(size == 0 ? 1 : size)) {
        return storage;
    }
    raise_storage_error();
}

void operator delete(void* storage) noexcept { std::free(storage); }

void operator delete(void* storage, std::size_t /*size*/) noexcept { std::free(storage); }
