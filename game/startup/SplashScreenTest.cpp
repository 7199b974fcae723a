// The start-up routine's user id and its way on without the analytics services.

#include "game/startup/SplashScreen.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "game/startup/AdIntegration.h"
#include "sdk/testing/SdkRig.h"

#include <gtest/gtest.h>

namespace
{

TEST(SplashScreen, TheUserIdJoinsTheInstanceIdAndTheDeltaDnaId)
{
    struct Case
    {
        const char* instanceId;
        const char* userId;
    };
    // The second case has an empty instance id and must get the placeholder, not a leading "__".
    for (const Case& c : {Case{"abc", "abc__u1"}, Case{"", "nofirebaseid__u1"}})
        EXPECT_EQ(SplashScreen::ComposeUserId(c.instanceId, "u1"), c.userId);
}

TEST(SplashScreen, WithoutAnAnalyticsManagerItSaysSoAndGoesOnWithTheIdlessUserId)
{
    // The ad set-up starts once per run, so a start left over from another test in this process is
    // cleared first.
    Norvale::Ads::AdIntegration::ResetForTests();
    Engine::MemoryLocalStore store;
    Engine::LocalStore::Scope scope(store);
    Engine::LogCapture log;
    Sdk::Testing::SdkRig rig;
    // The store is still empty, so this checks the default of 1.
    EXPECT_TRUE(SplashScreen::FirstTime());
    rig.world.CreateObject("Splash")->AddComponent<SplashScreen>();
    // With no manager both analytics waits are skipped, so a few frames take the routine to its
    // end.
    rig.Frames(4);
    const std::vector<std::string> errors = log.Texts(Engine::LogKind::Error);
    // At least one, not exactly one: OpenFirstScene can log its own error afterwards, as the test
    // sets neither handle.
    ASSERT_GE(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "SplashScreen: no AnalyticsManager in the loaded scenes; the start-up goes on without the "
              "analytics ids");
    std::vector<std::string> userIds;
    for (const auto& line : rig.Lines("max"))
        if (line["call"] == "SetUserId") userIds.push_back(line["args"][0]);
    ASSERT_EQ(userIds.size(), 1u);
    // Only the prefix is checked; the DeltaDNA half is left open.
    EXPECT_TRUE(userIds[0].starts_with("nofirebaseid__")) << userIds[0];
    EXPECT_EQ(store.GetInt("firstTime", 1), 0) << "written before the first part is asked for";
    EXPECT_FALSE(SplashScreen::FirstTime());
    const std::vector<std::string> calls = rig.Calls("adjust");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "addSessionCallbackParameter"), 0);
    Norvale::Ads::AdIntegration::ResetForTests();
}

} // namespace
