/*
 * Pins down the bit of each engine platform, the text and set operations of a mask, and the
 * 32-entry limit. The first two tests use the shared engine table, so their numbers depend on its
 * order; the last builds its own table from made-up values, since the engine's nine cannot reach
 * the limit.
 */
#include "utility/management/PlatformFlags.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"

#include <gtest/gtest.h>

namespace Norvale::Management
{
namespace
{

using P = Engine::RuntimePlatform;

TEST(PlatformFlags, TheTableGivesEachPlatformItsBit)
{
    const std::pair<P, int> bits[] = {{P::OSXEditor, 1},     {P::OSXPlayer, 2},     {P::WindowsPlayer, 4},
                                      {P::WindowsEditor, 8}, {P::IPhonePlayer, 16}, {P::Android, 32},
                                      {P::LinuxPlayer, 64},  {P::LinuxEditor, 128}, {P::WebGLPlayer, 256}};
    for (auto [platform, bit] : bits)
        EXPECT_EQ(PlatformFlags::GetPlatformMask(platform), bit);
    // Nine platforms fill bits 0 to 8, and 2^9 - 1 = 511. A platform added to the engine's list
    // changes this number.
    EXPECT_EQ(PlatformTable::Get().ALL_PLATFORMS_MASK, 511);
    EXPECT_EQ(PlatformFlags::GetPlatformMask(static_cast<P>(99)), 0);
}

TEST(PlatformFlags, TextsAndTests)
{
    struct Case
    {
        PlatformFlags flags;
        const char* text;
    };
    // -1 has all 32 bits set, and 4096 is bit 12, beyond the nine in use. Android is given before
    // IPhonePlayer but printed after it, as text follows bit order. 510 is 511 without bit 0, so
    // OSXEditor is missing.
    const Case cases[] = {{PlatformFlags(), "Empty"},
                          {PlatformFlags(-1), "Everything"},
                          {PlatformFlags(511), "Everything"},
                          {PlatformFlags(511 | 4096), "Everything"},
                          {PlatformFlags{P::Android, P::IPhonePlayer}, "IPhonePlayer | Android"},
                          {PlatformFlags(P::LinuxPlayer), "LinuxPlayer"},
                          {PlatformFlags(510),
                           "OSXPlayer | WindowsPlayer | WindowsEditor | IPhonePlayer | Android | "
                           "LinuxPlayer | LinuxEditor | WebGLPlayer"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.flags.ToString(), c.text);

    EXPECT_FALSE(PlatformFlags().HasFlag(P::LinuxPlayer));
    EXPECT_FALSE(PlatformFlags(-1).HasFlag(static_cast<P>(99))); // no bit, even with every bit set
    EXPECT_TRUE(PlatformFlags(-1).HasFlag(P::WebGLPlayer));

    PlatformFlags mobile{P::Android, P::IPhonePlayer};
    // 16 for IPhonePlayer plus 32 for Android. Below, adding LinuxPlayer (64) gives 112, and
    // toggling Android off leaves 16.
    EXPECT_EQ(mobile, 48);
    EXPECT_TRUE(mobile.Equals(PlatformFlags(48)));
    EXPECT_EQ(mobile.GetHashCode(), 48);
    EXPECT_EQ((mobile | P::LinuxPlayer), 112);
    EXPECT_EQ((mobile & P::Android), 32);
    EXPECT_EQ((mobile ^ P::Android), 16);
    EXPECT_EQ(static_cast<int>(mobile), 48);
    // Assigning starts from zero, so an empty range clears the earlier bits.
    mobile.AssignPlatforms(std::vector<P>{});
    EXPECT_EQ(mobile, 0);
    mobile.AssignPlatforms(std::vector<P>{P::LinuxEditor});
    EXPECT_EQ(Engine::Json::Detail::Dump(Engine::Json::ToJson(mobile)), R"({"mask":128})");
}

TEST(PlatformFlags, PlatformsPastTheThirtySecondGetNoBit)
{
    Engine::LogCapture log;
    std::vector<PlatformTable::Source> sources;
    // Of 35 values only 3 is retired, which leaves 34. Values 0 to 2 keep their own position as
    // bit number and each later one moves down by one, so 32 takes the last bit, 31, and 33 and 34
    // get none.
    for (int i = 0; i < 35; ++i)
        sources.push_back({static_cast<P>(i), "P" + std::to_string(i), i == 3});
    sources.push_back({static_cast<P>(0), "again", false}); // a value already taken
    PlatformTable table = PlatformTable::Build(sources);
    EXPECT_EQ(table.VALUE_ORDER.size(), 34u);
    EXPECT_EQ(table.PLATFORM_ENTRIES, 32);
    // With all 32 bits set, the signed mask reads as -1.
    EXPECT_EQ(table.ALL_PLATFORMS_MASK, -1);
    EXPECT_EQ(table.GetPlatformMask(static_cast<P>(4)), 8); // the retired 3 took no bit
    EXPECT_EQ(table.GetPlatformMask(static_cast<P>(34)), 0);
    EXPECT_EQ(log.Texts(Engine::LogKind::Warning),
              (std::vector<std::string>{
                  "[PlatformFlags] is unable to include the platform P33 in the collection as it "
                  "bypasses the mask size limit of 32",
                  "[PlatformFlags] is unable to include the platform P34 in the collection as it "
                  "bypasses the mask size limit of 32"}));
}

} // namespace
} // namespace Norvale::Management
