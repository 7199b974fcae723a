/*
 * Checks that each pop returns the stored value once and leaves the field empty.
 */
#include "game/core/SceneBindPersistence.h"

#include <gtest/gtest.h>

namespace
{

TEST(SceneBindPersistence, PopsHandTheFieldsOverOnce)
{
    Progression::SceneBindPersistence handOver;
    Progression::PartProgressionData part;
    handOver.partBinding = &part;
    int runs = 0;
    handOver.gameplayBindings = [&runs](Engine::DI::DiContainer&) { ++runs; };

    EXPECT_EQ(handOver.PopPartProgressionData(), &part);
    EXPECT_EQ(handOver.PopPartProgressionData(), nullptr);
    // The first pop still holds a callable action; the second returns an empty one, which converts
    // to false.
    EXPECT_TRUE(static_cast<bool>(handOver.PopGameplayBindings()));
    EXPECT_FALSE(static_cast<bool>(handOver.PopGameplayBindings()));
    EXPECT_EQ(runs, 0); // popping hands the action over; it does not run it
}

} // namespace
