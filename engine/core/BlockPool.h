#pragma once
// Memory for objects and components. A scene load makes hundreds of them and the next load frees
// them all again; a general allocator pays its slow paths for such runs of one size. Here each
// size class is a free list: a block is taken from or put back on its list in a few instructions,
// and memory is kept for the next load rather than handed back to the system.
//
// Builds with AddressSanitizer use the global allocator for engine objects instead, so every use
// of freed memory is still caught there; the pool itself is tested directly.

#include <cstddef>
#include <new>
#include <vector>

namespace Engine
{

class BlockPool
{
public:
    static constexpr std::size_t kGrain = 16;     // block sizes are multiples of it, as is alignment
    static constexpr std::size_t kLargest = 1024; // larger requests are not for the pool
    static constexpr std::size_t kChunk = 64 * 1024;

    constexpr BlockPool() = default;

    static constexpr bool Serves(std::size_t size) { return size != 0 && size <= kLargest; }
    // A block of at least `size` bytes (Serves(size)), aligned to kGrain.
    void* Allocate(std::size_t size)
    {
        Block*& head = free_[(size - 1) / kGrain];
        if (Block* b = head)
        {
            head = b->next;
            // The next block of the class is asked for soon (a load makes many of one size), and a
            // block freed long ago is out of the cache: its line is fetched now rather than then.
            if (head) __builtin_prefetch(head, 1);
            return b;
        }
        return Carve(size);
    }
    // `size` is the size the block was asked with (or one of the same class).
    void Free(void* p, std::size_t size) noexcept
    {
        Block* b = static_cast<Block*>(p);
        Block*& head = free_[(size - 1) / kGrain];
        b->next = head;
        head = b;
    }
    // Every chunk back to the system: only once no block of this pool is in use.
    void ReleaseChunks() noexcept;
    std::size_t chunkCount() const { return chunkCount_; }

private:
    struct Block
    {
        Block* next;
    };
    void* Carve(std::size_t size);

    Block* free_[kLargest / kGrain] = {};
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    void* chunks_ = nullptr; // each chunk begins with the address of the one made before it
    std::size_t chunkCount_ = 0;
};

// The allocation functions of HandleTarget (so of objects, components and assets): the calling
// thread's pool where it serves the size, else the global allocator.
void* PooledNew(std::size_t size);
void PooledDelete(void* p, std::size_t size) noexcept;

// For the lists an object keeps of its children and components (and a scene of its roots), made
// and freed with the objects.
template <class T> struct PoolAllocator
{
    using value_type = T;
    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(PooledNew(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PooledDelete(p, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};
template <class T> using PooledVector = std::vector<T, PoolAllocator<T>>;

} // namespace Engine
