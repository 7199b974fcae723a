/*
 * Pins the exact output for one seed, then checks what must hold for others: equal seeds repeat,
 * integer draws are even and leave out the maximum, float draws stay between their ends. Each test
 * seeds the generator it draws from, so the statistical bounds give the same verdict on every run.
 */
#include "engine/core/Random.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace Engine
{
namespace
{

// Worked out once from this generator; a change here breaks every recorded run and seeded test.
TEST(RandomTest, SeedOneGivesThePinnedSequence)
{
    // One generator feeds all four loops, so an added, removed or reordered draw shifts every
    // value after it.
    Random r(1);
    for (int expected : {557, 522, 900, 383, 371})
        EXPECT_EQ(expected, r.Range(0, 1000));
    // Comparing bits makes a difference in the last place of the rounding fail too.
    for (std::uint32_t bits : {0x3e13048du, 0x3d918021u, 0x3ec32a9bu})
        EXPECT_EQ(bits, std::bit_cast<std::uint32_t>(r.Value()));
    for (std::uint32_t bits : {0x406afa44u, 0x3f046094u, 0x408a6c56u})
        EXPECT_EQ(bits, std::bit_cast<std::uint32_t>(r.Range(-5.0f, 5.0f)));
    for (int expected : {1558456472, 1359346183, -535801485})
        EXPECT_EQ(expected, r.Range(INT_MIN, INT_MAX));
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedAnother)
{
    Random a(42), b(42), c(43);
    int differ = 0;
    for (int i = 0; i < 100; ++i)
    {
        int x = a.Range(0, 1 << 30);
        EXPECT_EQ(x, b.Range(0, 1 << 30));
        // All three generators advance once per pass, which keeps a and b in step.
        differ += x != c.Range(0, 1 << 30);
    }
    EXPECT_GT(differ, 90);
}

TEST(RandomTest, SharedInstanceFollowsItsSeed)
{
    Random::SeedShared(7);
    Random expected(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected.Range(0, 100), Random::Shared().Range(0, 100));
}

TEST(RandomTest, IntDrawsStayInRangeAndReachEveryValue)
{
    struct Case
    {
        int min, max;
    };
    const Case cases[] = {{0, 10}, {-5, 5}, {-3, -1}, {7, 8}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 4}};
    Random r(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        // Widened before subtracting, as a span such as INT_MIN to INT_MAX does not fit an int.
        std::vector<int> hits(static_cast<std::size_t>(static_cast<std::int64_t>(c.max) - c.min), 0);
        const int draws = 2000 * static_cast<int>(hits.size());
        for (int i = 0; i < draws; ++i)
        {
            int v = r.Range(c.min, c.max);
            // These asserts leave the test before a stray value could index outside hits; in [-5,
            // 5) a draw of -3 lands in slot 2.
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++hits[static_cast<std::size_t>(static_cast<std::int64_t>(v) - c.min)];
        }
        for (int h : hits) // 2000 expected each; 1700..2300 is over six standard deviations
            EXPECT_NEAR(2000, h, 300);
    }
    for (int i = 0; i < 10000; ++i)
    {
        int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatDrawsStayInsideBothEnds)
{
    struct Case
    {
        float min, max;
    };
    // Includes a very narrow range, one whose width overflows float but not double, and one with
    // its ends reversed.
    const Case cases[] = {{0.0f, 1.0f},    {-5.0f, 5.0f},       {0.1f, 0.1000001f},
                          {1e-30f, 1e30f}, {-FLT_MAX, FLT_MAX}, {3.0f, 1.0f}};
    Random r(5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        for (int i = 0; i < 20000; ++i)
        {
            float v = r.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    double sum = 0;
    for (int i = 0; i < 20000; ++i)
    {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 uniform draws has a standard deviation near 0.002, so 0.01 allows about
    // five.
    EXPECT_NEAR(0.5, sum / 20000, 0.01);
}

TEST(RandomTest, DegenerateRangesGiveTheMinimum)
{
    // The integer overload returns before computing a span, which would be zero for (5, 5) and
    // unusable as a divisor. The float one still draws, then adds zero times the draw.
    Random r(9);
    EXPECT_EQ(5, r.Range(5, 5));
    EXPECT_EQ(5, r.Range(5, 3));
    EXPECT_EQ(INT_MAX, r.Range(INT_MAX, INT_MIN));
    EXPECT_EQ(2.5f, r.Range(2.5f, 2.5f));
    EXPECT_EQ(-0.0f, r.Range(-0.0f, -0.0f));
}

} // namespace
} // namespace Engine
