#include "engine/data/SceneReferences.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using Engine::ReferenceTarget;
using Engine::SceneReferences;

// Ids as files hold them: dense runs from 1, sparse large ones, and neighbours of the table's sizes,
// each found again after the table has grown many times, and each refused a second time.
TEST(SceneReferences, FindsEveryIdAfterGrowingAndRefusesRepeats)
{
    SceneReferences references;
    references.SetDescriber([](const ReferenceTarget& t)
                            { return "object " + std::to_string(t.objectIndex); });
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1; id <= 5000; ++id)
        ids.push_back(id);
    for (std::int64_t id = 1 << 20; id < (1 << 20) + 64 * 400; id += 64) // a stride that shares low bits
        ids.push_back(id);
    for (std::int64_t id = 1 << 24; id < (1 << 24) + 16 * 300; id += 16) // one id in each run of sixteen
        ids.push_back(id);
    for (std::int64_t id = std::int64_t{1} << 28; id < SceneReferences::kMaxId - 4096;
         id += std::int64_t{1} << 22)
        ids.push_back(id); // far apart by a power of two
    ids.push_back(SceneReferences::kMaxId);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ASSERT_TRUE(references.Add(ids[i], ReferenceTarget{true, i, nullptr, nullptr})) << ids[i];
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const ReferenceTarget* found = references.Find(ids[i]);
        ASSERT_NE(found, nullptr) << ids[i];
        EXPECT_EQ(found->objectIndex, i);
    }
    for (std::int64_t absent :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{5001}, std::int64_t{(1 << 20) + 1},
          SceneReferences::kMaxId - 1, INT64_MIN, INT64_MAX})
        EXPECT_EQ(references.Find(absent), nullptr) << absent;

    std::string previous;
    EXPECT_FALSE(references.Add(4000, ReferenceTarget{true, 99999, nullptr, nullptr}, &previous));
    EXPECT_EQ(previous, "object 3999");
    EXPECT_EQ(references.Find(4000)->objectIndex, 3999u); // the first holder stays
}

// Room made before the ids come, or after some came, keeps what is there and takes the rest.
TEST(SceneReferences, ReservedRoomHoldsTheSameIds)
{
    for (const std::size_t reserveAt : {std::size_t{0}, std::size_t{40}, std::size_t{300}})
    {
        SCOPED_TRACE(reserveAt);
        SceneReferences references;
        for (std::size_t i = 0; i < 600; ++i)
        {
            if (i == reserveAt) references.Reserve(i == 0 ? 1000 : 10);
            const auto id = static_cast<std::int64_t>(i * 7 + 1);
            ASSERT_TRUE(references.Add(id, ReferenceTarget{true, i, nullptr, nullptr}));
        }
        references.Reserve(0);
        for (std::size_t i = 0; i < 600; ++i)
        {
            const ReferenceTarget* found = references.Find(static_cast<std::int64_t>(i * 7 + 1));
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(found->objectIndex, i);
            EXPECT_EQ(references.Find(static_cast<std::int64_t>(i * 7 + 2)), nullptr);
        }
        EXPECT_FALSE(references.Add(1, ReferenceTarget{true, 1, nullptr, nullptr}));
    }
}

// Only ids a file can hold are kept, and an id is found only as itself: not by one that shares its
// low 32 bits, nor by a negative one.
TEST(SceneReferences, IdsOutsideTheFilesRangeAreNeitherKeptNorFound)
{
    SceneReferences references;
    for (const std::int64_t id : {std::int64_t{1}, std::int64_t{5}, SceneReferences::kMaxId})
        ASSERT_TRUE(
            references.Add(id, ReferenceTarget{true, static_cast<std::size_t>(id % 7), nullptr, nullptr}))
            << id;
    const std::int64_t refused[] = {0,
                                    -1,
                                    -5,
                                    SceneReferences::kMaxId + 1,
                                    (std::int64_t{1} << 32) + 5,
                                    (std::int64_t{1} << 32) + 1,
                                    -(std::int64_t{1} << 32) + 5,
                                    INT64_MIN,
                                    INT64_MAX};
    for (const std::int64_t id : refused)
    {
        EXPECT_EQ(references.Find(id), nullptr) << id;
        EXPECT_FALSE(references.Add(id, ReferenceTarget{true, 6, nullptr, nullptr})) << id;
        EXPECT_EQ(references.Find(id), nullptr) << id;
    }
    for (const std::int64_t id : {std::int64_t{1}, std::int64_t{5}, SceneReferences::kMaxId})
    {
        const ReferenceTarget* found = references.Find(id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->objectIndex, static_cast<std::size_t>(id % 7));
    }
}

// Each id keeps its own target, whatever kind it is, as more are added around it.
TEST(SceneReferences, EachIdKeepsItsOwnTarget)
{
    SceneReferences references;
    references.Reserve(4);
    std::vector<ReferenceTarget> added;
    for (std::size_t i = 0; i < 300; ++i)
    {
        ReferenceTarget t{i % 3 == 0, i * 2, nullptr, nullptr};
        t.component =
            i % 3 == 0 ? nullptr : reinterpret_cast<Engine::Component*>(std::uintptr_t{16} * (i + 1));
        ASSERT_TRUE(references.Add(static_cast<std::int64_t>(300 - i), t));
        added.push_back(t);
    }
    for (std::size_t i = 0; i < added.size(); ++i)
    {
        const ReferenceTarget* found = references.Find(static_cast<std::int64_t>(300 - i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->isObject, added[i].isObject);
        EXPECT_EQ(found->objectIndex, added[i].objectIndex);
        EXPECT_EQ(found->component, added[i].component);
    }
}

TEST(SceneReferences, EmptyFindsNothing)
{
    const SceneReferences references;
    EXPECT_EQ(references.Find(1), nullptr);
}

} // namespace
