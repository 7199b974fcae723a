/*
 * Checks ObjectPool with plain heap items made by PoolRig, whose factory and callbacks write each
 * step into one list of strings. Comparing that list shows both which callbacks ran and in what
 * order. The tests cover the limit and reuse, then batch changes and searching, then resets,
 * disposal and a factory that gives null.
 */
#include "utility/objects/ObjectPool.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>

namespace Norvale::Objects
{
namespace
{

struct Item
{
    int id;
};

// Owns the items, since the pool does not free them. It must outlive the pool's use and stay in
// place, because the factory and callbacks hold its address.
struct PoolRig
{
    std::vector<std::unique_ptr<Item>> made;
    std::vector<std::string> calls;
    Engine::LogCapture log;
    std::unique_ptr<ObjectPool<Item>> Make(int limit)
    {
        return std::make_unique<ObjectPool<Item>>(
            [this]
            {
                // The id is the item's position in made, read before the push, so the first item
                // gets 0.
                made.push_back(std::make_unique<Item>(Item{static_cast<int>(made.size())}));
                calls.push_back("create" + std::to_string(made.back()->id));
                return made.back().get();
            },
            [this](Item* i) { calls.push_back("on" + std::to_string(i->id)); },
            [this](Item* i) { calls.push_back("off" + std::to_string(i->id)); },
            [this](Item* i) { calls.push_back("destroy" + std::to_string(i->id)); }, limit);
    }
};

TEST(ObjectPool, LimitsAndReuse)
{
    PoolRig rig;
    auto pool = rig.Make(2);
    Item *a, *b, *c;
    EXPECT_TRUE(pool->GetNextItem(a));
    EXPECT_TRUE(pool->GetNextItem(b));
    EXPECT_FALSE(static_cast<bool>(*pool)); // at the limit
    EXPECT_FALSE(pool->GetNextItem(c));
    EXPECT_EQ(c, nullptr);
    EXPECT_TRUE(rig.log.Contains(
        Engine::LogKind::Error,
        "Unable to create a new pool entry for use. The pool has reached the maximum size of 2"));
    EXPECT_TRUE(pool->ReturnItem(a));
    EXPECT_FALSE(pool->ReturnItem(a)); // already spare
    EXPECT_TRUE(pool->GetNextItem(c));
    EXPECT_EQ(c, a);
    // The refused request and the second return left no entry. The last on0 has no create before
    // it, which shows that the spare was reused.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"create0", "on0", "create1", "on1", "off0", "on0"}));
    EXPECT_THROW((*pool)[2], std::out_of_range);
    // Returning a swapped b into position 0 and left a at 1, where the next request took it.
    EXPECT_EQ((*pool)[1], a);
    EXPECT_THROW(ObjectPool<Item>({}), std::invalid_argument);
}

TEST(ObjectPool, BatchOperations)
{
    PoolRig rig;
    auto pool = rig.Make(2);
    EXPECT_TRUE(pool->BatchSetAlive(2));
    EXPECT_FALSE(pool->BatchSetAlive(3));
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Error,
                                 "Unable to set the pool alive count to 3 as the maximum allowed size is 2"));
    EXPECT_EQ(pool->AliveObjects(), 2);

    PoolRig open;
    auto unlimited = open.Make(-1);
    EXPECT_TRUE(unlimited->BatchSetAlive(3));
    open.calls.clear();
    EXPECT_TRUE(unlimited->BatchSetAlive(1));
    EXPECT_EQ(open.calls, (std::vector<std::string>{"off2", "off1"}));
    EXPECT_TRUE(unlimited->BatchSetAlive(3)); // spares first, no new item
    EXPECT_EQ(open.made.size(), 3u);
    EXPECT_TRUE(static_cast<bool>(*unlimited));

    open.calls.clear();
    // Position 0 is tested three times: the swaps turn 0, 1, 2 into 2, 1, 0 and then 1, 2, 0, and
    // the last item is swapped with itself.
    EXPECT_TRUE(unlimited->ReturnItems([](Item*) { return true; }));
    EXPECT_EQ(unlimited->AliveObjects(), 0);
    EXPECT_EQ(open.calls.size(), 3u);
    EXPECT_FALSE(unlimited->ReturnItems([](Item*) { return true; }));

    unlimited->BatchSetAlive(3); // each return swapped the last alive item in: the order is now 1, 2, 0
    EXPECT_EQ(unlimited->FindIndex([](Item* i) { return i->id == 1; }), 0);
    // Item 1 sits at position 0, before the start, so only item 0 at position 2 is tested.
    EXPECT_EQ(unlimited->Find([](Item* i) { return i->id == 1; }, 2), nullptr);
    std::vector<int> walked;
    for (Item* i : *unlimited)
        walked.push_back(i->id);
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 0}));
}

TEST(ObjectPool, ResetDisposeAndFailingFactories)
{
    PoolRig rig;
    auto pool = rig.Make(-1);
    pool->BatchSetAlive(2);
    Item* spare;
    pool->GetNextItem(spare);
    pool->ReturnItem(spare);
    rig.calls.clear();
    pool->ResetPool();
    EXPECT_EQ(pool->AliveObjects(), 0);
    // Item 2 was already a spare and gets no second off call.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"off1", "off0"}));
    pool->BatchSetAlive(1);
    rig.calls.clear();
    pool->ResetPool(true);
    // Only item 0 was taken again after the reset, so it alone is disabled before the destroy
    // calls.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"off0", "destroy0", "destroy1", "destroy2"}));
    pool->Dispose();
    pool->Dispose();
    EXPECT_THROW(pool->GetNextItem(spare), ObjectDisposedError);
    EXPECT_THROW(pool->begin(), ObjectDisposedError);

    ObjectPool<Item> empty([]() -> Item* { return nullptr; });
    try
    {
        empty.GetNextItem(spare);
        FAIL();
    }
    catch (const Singleton::NullReferenceError& e)
    {
        EXPECT_STREQ(e.what(), "Unable to create a new item of type Item for the pool");
    }
    // The exception came before the item was listed, so the count is unchanged.
    EXPECT_EQ(empty.AliveObjects(), 0);
}

} // namespace
} // namespace Norvale::Objects
