#include "engine/core/BlockPool.h"

namespace Engine
{

#if defined(__SANITIZE_ADDRESS__)
#define TOKIS_POOL_BYPASSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOKIS_POOL_BYPASSED 1
#endif
#endif

void* BlockPool::Carve(std::size_t size)
{
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    if (static_cast<std::size_t>(end_ - cursor_) < rounded)
    {
        // What is left of the old chunk goes unused: at most one block of the largest size.
        char* chunk = static_cast<char*>(::operator new(kChunk));
        *reinterpret_cast<void**>(chunk) = chunks_;
        chunks_ = chunk;
        ++chunkCount_;
        cursor_ = chunk + kGrain; // past the link
        end_ = chunk + kChunk;
    }
    void* p = cursor_;
    cursor_ += rounded;
    return p;
}

void BlockPool::ReleaseChunks() noexcept
{
    while (chunks_)
    {
        void* next = *static_cast<void**>(chunks_);
        ::operator delete(chunks_);
        chunks_ = next;
    }
    for (Block*& head : free_)
        head = nullptr;
    cursor_ = end_ = nullptr;
    chunkCount_ = 0;
}

#ifndef TOKIS_POOL_BYPASSED
namespace
{
// One pool per thread, so no lock; a block freed on another thread than its own joins that
// thread's list, which is sound as chunks are never handed back. Trivially destructible: a pool
// outlives its thread's objects, static ones included.
thread_local BlockPool tPool;
} // namespace
#endif

void* PooledNew(std::size_t size)
{
#ifndef TOKIS_POOL_BYPASSED
    if (BlockPool::Serves(size)) return tPool.Allocate(size);
#endif
    return ::operator new(size);
}

void PooledDelete(void* p, std::size_t size) noexcept
{
    if (!p) return;
#ifndef TOKIS_POOL_BYPASSED
    if (BlockPool::Serves(size))
    {
        tPool.Free(p, size);
        return;
    }
#endif
#if defined(__cpp_sized_deallocation)
    ::operator delete(p, size);
#else // clang before 19 leaves sized deallocation off unless asked
    ::operator delete(p);
#endif
}

} // namespace Engine
