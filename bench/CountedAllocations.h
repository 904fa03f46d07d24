#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// Replaces the program's operator new and delete so that every heap allocation is counted: the program
// defines bench::CountAllocation, which each operator new calls before it allocates. Include it in
// exactly one source file of a program.
namespace bench {
void CountAllocation() noexcept;
}  // namespace bench

// Out of line, so that the compiler does not pair an inlined malloc with a delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::CountAllocation();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
