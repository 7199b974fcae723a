/*
 * Checks that a line's points survive resizing and that bad calls change nothing. Each test builds
 * its own world and adds the component to an object named "rope", whose name must then appear in
 * the logged errors.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

TEST(LineRenderer, PointsAreSetAndReadByIndex)
{
    World world;
    auto* line = world.CreateObject("rope")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {1, 2, 0});
    line->SetPosition(2, {3, 4, 5});
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(0), (Vec3{1, 2, 0}));
    // Point 1 was never set, so it still has the zero it got when the list grew.
    EXPECT_EQ(line->GetPosition(1), Vec3{});
    EXPECT_EQ(line->GetPosition(2), (Vec3{3, 4, 5}));
    line->SetPositionCount(2); // shrinking drops the last
    EXPECT_EQ(line->positions(), (std::vector<Vec3>{{1, 2, 0}, {}}));
}

TEST(LineRenderer, OutOfRangeIsLoggedAndHarmless)
{
    World world;
    LogCapture log;
    auto* line = world.CreateObject("rope")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(2, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(5), Vec3{});
    line->SetPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->positions(), (std::vector<Vec3>{{}, {}}));
    // Two sets, one read and one negative count make four errors.
    EXPECT_EQ(log.Count(LogKind::Error), 4);
    EXPECT_TRUE(log.Contains(LogKind::Error, "'rope'"));
}

} // namespace
