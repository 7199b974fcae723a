/*
 * Runs one frame per table row and checks that a rejected delta adds no time, though the frame
 * still counts.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>
#include <limits>

namespace Engine
{
namespace
{

TEST(ClockTest, AFrameDeltaThatIsNotAFiniteNonNegativeNumberCountsAsZero)
{
    using Limits = std::numeric_limits<double>;
    struct Case
    {
        double delta;
        double counted;
    } cases[] = {
        {0.25, 0.25},
        {0, 0},
        {Limits::max(), Limits::max()},
        {Limits::denorm_min(), Limits::denorm_min()},
        {-0.25, 0},
        {-Limits::infinity(), 0},
        {Limits::infinity(), 0},
        {Limits::quiet_NaN(), 0},
        {-Limits::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
    {
        // A new clock for each row, so the totals equal its single delta.
        Clock clock;
        // Set before BeginFrame, which applies it: a 0.25 delta gives 0.125 scaled.
        clock.SetTimeScale(0.5f);
        clock.BeginFrame(c.delta);
        EXPECT_EQ(clock.unscaledDeltaTime(), c.counted) << c.delta;
        EXPECT_EQ(clock.unscaledTime(), c.counted) << c.delta;
        EXPECT_EQ(clock.deltaTime(), c.counted * 0.5) << c.delta;
        EXPECT_EQ(clock.time(), c.counted * 0.5) << c.delta;
        EXPECT_EQ(clock.frameCount(), 1) << c.delta;
    }
}

} // namespace
} // namespace Engine
