#pragma once
// Counts heap allocations by replacing the global operator new. Include it in exactly one file of
// a benchmark program; a steady-state benchmark compares the count around its loop.

#include <cstdlib>
#include <new>

namespace Bench
{
inline std::size_t allocations = 0;
}

// The replacements pair malloc with free by design; GCC's check cannot see that across them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    ++Bench::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
