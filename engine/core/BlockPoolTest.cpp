// The pool's blocks: aligned, never overlapping (within a chunk, across chunks and across size
// classes), reused within their own class only, and every chunk handed back on release.

#include "engine/core/BlockPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace Engine;

namespace
{

// Releases what a test's pool made, whatever the test's outcome.
struct TestPool
{
    BlockPool pool;
    ~TestPool() { pool.ReleaseChunks(); }
};

TEST(BlockPoolTest, BlocksAreAlignedAndDisjointAcrossClassesAndChunks)
{
    TestPool t;
    // Sizes at and around class edges, many enough to fill several chunks.
    const std::size_t sizes[] = {1, 15, 16, 17, 100, 512, 1023, 1024};
    std::vector<std::pair<char*, std::size_t>> blocks;
    for (int round = 0; round < 40; ++round)
        for (std::size_t size : sizes)
        {
            auto* p = static_cast<char*>(t.pool.Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % BlockPool::kGrain, 0u) << size;
            std::memset(p, static_cast<int>(blocks.size() & 0x7F), size);
            blocks.emplace_back(p, size);
        }
    EXPECT_GT(t.pool.chunkCount(), 1u);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t k = 0; k < blocks[i].second; ++k)
            ASSERT_EQ(blocks[i].first[k], static_cast<char>(i & 0x7F)) << "block " << i << " was overwritten";
    std::sort(blocks.begin(), blocks.end());
    for (std::size_t i = 1; i < blocks.size(); ++i)
        ASSERT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first);
}

TEST(BlockPoolTest, FreedBlocksComeBackInTheirOwnClassOnly)
{
    struct Case
    {
        std::size_t freed;
        std::size_t asked;
        bool reused;
    };
    const Case cases[] = {
        {24, 24, true},     {24, 32, true},  // one class: 17 to 32 bytes
        {24, 16, false},    {24, 33, false}, // the classes beside it
        {1024, 1009, true}, {1024, 1008, false},
    };
    for (const Case& c : cases)
    {
        TestPool t;
        void* first = t.pool.Allocate(c.freed);
        t.pool.Free(first, c.freed);
        void* next = t.pool.Allocate(c.asked);
        EXPECT_EQ(next == first, c.reused) << c.freed << " freed, " << c.asked << " asked";
    }
}

TEST(BlockPoolTest, ServesSmallSizesOnlyAndReleasesEveryChunk)
{
    EXPECT_FALSE(BlockPool::Serves(0));
    EXPECT_TRUE(BlockPool::Serves(1));
    EXPECT_TRUE(BlockPool::Serves(BlockPool::kLargest));
    EXPECT_FALSE(BlockPool::Serves(BlockPool::kLargest + 1));

    TestPool t;
    void* kept = t.pool.Allocate(64);
    t.pool.Free(kept, 64);
    t.pool.ReleaseChunks();
    EXPECT_EQ(t.pool.chunkCount(), 0u);
    // A fresh start: nothing freed before the release is handed out again.
    void* after = t.pool.Allocate(64);
    EXPECT_EQ(t.pool.chunkCount(), 1u);
    std::memset(after, 0, 64);
}

} // namespace
