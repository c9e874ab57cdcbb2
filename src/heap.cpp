// The program's allocator: every cell comes from the C heap, and a refused
// request ends the run with the storage error report. Why it replaces the
// library's: CONTRIBUTING.md, Decisions, "No C++ exception runtime".

#include "output.hpp"
#include "trace.hpp"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size)
{
    if (void* const storage = std::malloc(size == 0 ? 1 : size)) {
        note_cell(storage);
        return storage;
    }
    raise_storage_error();
}

void operator delete(void* storage) noexcept { std::free(storage); }

void operator delete(void* storage, std::size_t /*size*/) noexcept { std::free(storage); }
