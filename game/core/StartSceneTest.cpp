// The shipped start scene, loaded the way the runner loads it, with every registered type of the
// game and its libraries.

#include "analytics/AnalyticsDebugMenu.h"
#include "analytics/testing/AnalyticsRig.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

TEST(InstalledContent, TheStartSceneLoadsAndStartsTheAnalyticsWithItsSettings)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    Norvale::Analytics::Testing::AnalyticsRig rig;
    Engine::World& world = rig.sdk.world;
    world.Service<Engine::Resources>().SetContentRoot(std::filesystem::path(source) / "content");
    Engine::SceneManager& scenes = world.Service<Engine::SceneManager>();
    ASSERT_NE(scenes.buildList(), nullptr);
    EXPECT_EQ(scenes.buildList()->startScene().name, "SC_Splash");
    bool started = false;
    ASSERT_TRUE(scenes.LoadStartScene([&](bool ok) { started = ok; }));
    rig.sdk.Frames(2);
    EXPECT_TRUE(started);
    EXPECT_EQ(world.activeScene()->name(), "SC_Splash");
    EXPECT_NE(world.activeScene()->FindRoot("Splash"), nullptr);

    // The manager and the consent are placed there and kept across loads; the settings asset and
    // the DeltaDNA configuration are found, so no warning or error is logged.
    ASSERT_TRUE(Norvale::Analytics::AnalyticsManager::HasInstance());
    EXPECT_TRUE(Norvale::Analytics::AnalyticsManager::Instance()->gameObject().persistent());
    EXPECT_NE(world.FindFirstActive<AnalyticsDebugMenu>(), nullptr);
    ASSERT_TRUE(rig.RunStartup());
    EXPECT_EQ(rig.store.GetInt("NR_PRIV_CONSENT_RESULT"), 2);
    EXPECT_EQ(rig.Overrides().startupTimeoutSeconds, 5);
    EXPECT_EQ(rig.log.Count(Engine::LogKind::Warning), 0);
    for (const std::string& e : rig.log.Texts(Engine::LogKind::Error))
        EXPECT_EQ(
            e, "TrackingConsent is unable to request tracking permission from the player. Assuming denied");
}

} // namespace
