/*
 * Tests the ad settings built in memory, loaded from an asset the test writes, and loaded from the
 * game's own content. The in-memory tests assign the lists directly to start from known entries,
 * and several compare them as text through Entries. The loading tests create a World before asking
 * for Instance and capture the log, because a missing asset shows up as a null result and a
 * warning. The last test also needs the source directory from the environment.
 */
#include "ads/settings/AdsOverrides.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/testing/TestContent.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace Norvale::Ads
{
namespace
{

using Mapping = AdsOverrides::AdTimeMapping;

// Writes the entries in list order, joined by "; ", so comparing the text checks order as well as
// content. An empty list gives an empty text.
std::string Entries(const std::vector<AdsOverrides::AdTimeMapping>& entries)
{
    std::string text;
    for (const auto& e : entries)
        text += (text.empty() ? "" : "; ") + ToString(e.key) + " -> " + Objects::Detail::Text(e.value);
    return text;
}

TEST(AdsOverrides, DefaultsDisableOfferwallsAndMakeInterstitialsWait90Seconds)
{
    const AdsOverrides defaults;
    struct Row
    {
        AdType kind;
        bool enabled;
        float period;
    };
    // Only Offerwall has its own enabled entry and only Interstitial its own period. The other
    // answers come from the defaults, true and 0.
    for (const Row& row : {Row{AdType::RewardedVideo, true, 0}, Row{AdType::Interstitial, true, 90},
                           Row{AdType::Banner, true, 0}, Row{AdType::Offerwall, false, 0}})
    {
        EXPECT_EQ(defaults.IsAdTypeEnabled(row.kind), row.enabled) << ToString(row.kind);
        EXPECT_EQ(defaults.GetAdTypeBufferPeriod(row.kind), row.period) << ToString(row.kind);
    }
    EXPECT_EQ(defaults.initialLoadAds, AdType::RewardedVideo | AdType::Interstitial);
    EXPECT_EQ(defaults.reloadOnCloseAds, AdType::RewardedVideo | AdType::Interstitial);
    // The sympathy list starts empty, and there is no default to fall back on, so the answer is
    // null.
    EXPECT_EQ(defaults.GetSympatheticBufferPeriods(AdType::RewardedVideo), nullptr);
    EXPECT_EQ(defaults.maxSdkSettings.RewardedAdUnitID(), "rewardedAd");
    EXPECT_EQ(defaults.maxSdkSettings.InterstitialAdUnitID(), "interstitialAd");
    EXPECT_EQ(defaults.maxSdkSettings.BannerAdUnitID(), "bannerAd");
    EXPECT_TRUE(defaults.maxSdkSettings.useVerboseLogging);
}

TEST(AdsOverrides, TheFirstEntrySharingAKindAnswers)
{
    AdsOverrides settings;
    // One entry answers for both kinds in its mask. RewardedVideo shares nothing with it and gets
    // the default of 0.
    settings.specificAdBufferPeriod = {Mapping(AdType::Interstitial | AdType::Banner, 30)};
    EXPECT_EQ(settings.GetAdTypeBufferPeriod(AdType::Interstitial), 30);
    EXPECT_EQ(settings.GetAdTypeBufferPeriod(AdType::Banner), 30);
    EXPECT_EQ(settings.GetAdTypeBufferPeriod(AdType::RewardedVideo), 0);

    // Both entries hold Banner, so the earlier one decides and gives 5. Interstitial shares
    // nothing with the first entry and goes on to the second, which gives 30.
    settings.specificAdBufferPeriod = {Mapping(AdType::Banner, 5),
                                       Mapping(AdType::Interstitial | AdType::Banner, 30)};
    EXPECT_EQ(settings.GetAdTypeBufferPeriod(AdType::Banner), 5);
    EXPECT_EQ(settings.GetAdTypeBufferPeriod(AdType::Interstitial), 30);

    settings.specificAdEnabledStates = {
        AdsOverrides::AdEnabledMapping(AdType::Banner, true),
        AdsOverrides::AdEnabledMapping(AdType::Banner | AdType::Offerwall, false)};
    // With the default turned to false, Banner can be enabled only through the first entry, and
    // RewardedVideo, which matches neither entry, shows that the default is used.
    settings.defaultAdEnabledState = false;
    EXPECT_TRUE(settings.IsAdTypeEnabled(AdType::Banner));
    EXPECT_FALSE(settings.IsAdTypeEnabled(AdType::Offerwall));
    EXPECT_FALSE(settings.IsAdTypeEnabled(AdType::RewardedVideo));

    AdsOverrides::SympathyAdTimeMapping first{AdType::Interstitial, {Mapping(AdType::RewardedVideo, 10)}};
    AdsOverrides::SympathyAdTimeMapping second{AdType::Interstitial | AdType::Banner,
                                               {Mapping(AdType::Banner, 20)}};
    // Interstitial is in both primaries and gets the first entry's benefactors. Banner is only in
    // the second, so the search has to pass the first.
    settings.sympathyAdBufferPeriods = {first, second};
    EXPECT_EQ(Entries(*settings.GetSympatheticBufferPeriods(AdType::Interstitial)), "RewardedVideo -> 10");
    EXPECT_EQ(Entries(*settings.GetSympatheticBufferPeriods(AdType::Banner)), "Banner -> 20");
    EXPECT_EQ(settings.GetSympatheticBufferPeriods(AdType::RewardedVideo), nullptr);
}

TEST(AdsOverrides, SettersTakeTheMaskOutOfOverlappingEntriesAndAppendIt)
{
    struct Case
    {
        const char* name;
        std::vector<Mapping> before;
        AdType mask;
        float seconds;
        std::string after;
    };
    // Key 6 is Interstitial (2) with Banner (4). In the wider case the same mask empties the first
    // two entries, which are dropped, leaves Offerwall alone, and is then appended with 12.
    const std::vector<Case> cases = {
        {"defaults", {Mapping(AdType::Interstitial, 90)}, AdType::Interstitial, 30, "Interstitial -> 30"},
        {"an entry keyed 6 keeps the banner",
         {Mapping(AdType::Interstitial | AdType::Banner, 90)},
         AdType::Interstitial,
         30,
         "Banner -> 90; Interstitial -> 30"},
        {"a wider mask empties and drops entries",
         {Mapping(AdType::Interstitial, 90), Mapping(AdType::Banner, 5), Mapping(AdType::Offerwall, 1)},
         AdType::Interstitial | AdType::Banner,
         12,
         "Offerwall -> 1; Interstitial, Banner -> 12"},
        {"a mask of 0 does nothing",
         {Mapping(AdType::Interstitial, 90)},
         kNoAdType,
         30,
         "Interstitial -> 90"},
    };
    for (const Case& c : cases)
    {
        // New settings for each case keep one case's edits from reaching the next.
        AdsOverrides settings;
        settings.specificAdBufferPeriod = c.before;
        settings.SetAdBufferPeriod(c.mask, c.seconds);
        EXPECT_EQ(Entries(settings.specificAdBufferPeriod), c.after) << c.name;
    }

    // The default list holds one entry, Offerwall set to false. The mask takes away its only kind,
    // so it is dropped and the new entry is the only one left.
    AdsOverrides settings;
    settings.SetAdEnabledState(AdType::Offerwall | AdType::Banner, true);
    ASSERT_EQ(settings.specificAdEnabledStates.size(), 1u);
    EXPECT_EQ(settings.specificAdEnabledStates[0].key, AdType::Offerwall | AdType::Banner);
    EXPECT_TRUE(settings.IsAdTypeEnabled(AdType::Offerwall));
    // The mask of 0 must return early: otherwise an entry without kinds would be appended and the
    // size would be 2.
    settings.SetAdEnabledState(kNoAdType, false);
    EXPECT_EQ(settings.specificAdEnabledStates.size(), 1u);
}

TEST(AdsOverrides, SympathySetterDropsEntriesWhollyInsideTheMaskOnly)
{
    AdsOverrides settings;
    // The mask used below covers RewardedVideo and Interstitial. The first two primaries lie
    // inside it and go, the third also has Banner and stays, and the fourth has no kinds and is
    // kept by the explicit check for 0.
    settings.sympathyAdBufferPeriods = {
        {AdType::RewardedVideo, {Mapping(AdType::Interstitial, 1)}},
        {AdType::RewardedVideo | AdType::Interstitial, {Mapping(AdType::Interstitial, 2)}},
        {AdType::Interstitial | AdType::Banner, {Mapping(AdType::Banner, 3)}},
        {kNoAdType, {Mapping(AdType::Banner, 4)}},
    };
    const std::vector<Objects::GenericMapping<AdType, float>> given = {{AdType::Interstitial, 45},
                                                                       {AdType::Banner, 15}};
    settings.SetSympatheticBufferPeriods(AdType::RewardedVideo | AdType::Interstitial, given);
    std::vector<std::string> primaries;
    for (const auto& entry : settings.sympathyAdBufferPeriods)
        primaries.push_back(ToString(entry.primary) + ": " + Entries(entry.benefactors));
    // Kept entries hold their old order, and the new one comes last with its benefactors in the
    // order given. A primary without kinds is written as "0".
    EXPECT_EQ(primaries,
              (std::vector<std::string>{"Interstitial, Banner: Banner -> 3", "0: Banner -> 4",
                                        "RewardedVideo, Interstitial: Interstitial -> 45; Banner -> 15"}));
    settings.SetSympatheticBufferPeriods(kNoAdType, given);
    EXPECT_EQ(settings.sympathyAdBufferPeriods.size(), 3u);
}

TEST(AdsOverrides, LoadedAsARunTimeCopyOrNotAtAll)
{
    Engine::World world;
    Engine::Testing::TestContent content(world);
    Engine::LogCapture log;
    // Nothing has been written yet, so this read finds no asset. The later read succeeds only
    // because the failure is not remembered.
    EXPECT_EQ(AdsOverrides::Instance(), nullptr);
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning,
                     "No singleton asset of type 'AdsOverrides' could be found in the resources at "
                     "'Norvale/Ads/AdsOverrides' to be used for the singleton base. Add one to to use"));

    // Masks are stored as numbers, here 1 for RewardedVideo and 2 for Interstitial. Fields left
    // out keep their defaults, which is where the 90 at the end comes from.
    content.Write("Resources/Norvale/Ads/AdsOverrides.asset",
                  R"({"type": "Norvale.Ads.AdsOverrides", "fields": {"initialLoadAds": 1,
                      "sympathyAdBufferPeriods": [{"primary": 1, "benefactors": [{"key": 2, "value": 45}]}]}})");
    AdsOverrides* copy = AdsOverrides::Instance();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->initialLoadAds, AdType::RewardedVideo);
    EXPECT_EQ(Entries(*copy->GetSympatheticBufferPeriods(AdType::RewardedVideo)), "Interstitial -> 45");
    // The change goes to the copy. Loading the asset through the resources afterwards must still
    // give 90, which shows that the two are separate objects.
    copy->SetAdBufferPeriod(AdType::Interstitial, 1);
    EXPECT_EQ(content.resources()
                  .Load<AdsOverrides>("Norvale/Ads/AdsOverrides")
                  ->GetAdTypeBufferPeriod(AdType::Interstitial),
              90);
}

// The game shows rewarded ads only: the other kinds are off, so they are neither loaded nor shown.
TEST(AdsOverrides, TheShippedSettingsServeRewardedAdsOnly)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    // This has to stop the test when the variable is unset, because the path below cannot be built
    // from a null pointer.
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    Engine::World world;
    Engine::LogCapture log;
    // The content root must be set before Instance is first read, as the asset is looked up
    // beneath it.
    world.Service<Engine::Resources>().SetContentRoot(std::filesystem::path(source) / "content");
    AdsOverrides* shipped = AdsOverrides::Instance();
    ASSERT_NE(shipped, nullptr);
    EXPECT_TRUE(shipped->IsAdTypeEnabled(AdType::RewardedVideo));
    for (AdType off : {AdType::Interstitial, AdType::Banner, AdType::Offerwall})
        EXPECT_FALSE(shipped->IsAdTypeEnabled(off)) << ToString(off);
    // Interstitials keep their 90 s period although they are switched off: the two lists are
    // independent.
    EXPECT_EQ(shipped->GetAdTypeBufferPeriod(AdType::Interstitial), 90);
    EXPECT_EQ(shipped->GetAdTypeBufferPeriod(AdType::RewardedVideo), 0);
    EXPECT_EQ(shipped->initialLoadAds, AdType::RewardedVideo);
    EXPECT_EQ(shipped->reloadOnCloseAds, AdType::RewardedVideo);
    const MaxSDKSettings& max = shipped->maxSdkSettings;
    EXPECT_EQ(max.RewardedAdUnitID(), "rewardedAd");
    EXPECT_EQ(max.InterstitialAdUnitID(), "interstitialAd");
    EXPECT_EQ(max.BannerAdUnitID(), "bannerAd");
    // Only the presence of a key is checked, so it can be changed without touching the test.
    EXPECT_FALSE(max.SdkKey().empty());
    // Loading the shipped asset must log nothing at all, neither the missing-asset warning nor
    // anything else.
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
} // namespace Norvale::Ads
