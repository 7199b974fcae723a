// The start scene of the shipped content, loaded as the runner loads it: the ad manager placed
// there sets itself up through the mediation SDK before anything else asks for an ad.

#include "ads/manager/AdManager.h"
#include "ads/settings/AdsOverrides.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"
#include "sdk/StandIns.h"
#include "utility/privacy/TrackingConsent.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{

TEST(StartScene, LoadsWithTheAdManagerSetUp)
{
    Engine::LogCapture log;
    Engine::TestFolder folder;
    // A later run: the tracking answer is stored, so the start scene's analytics start-up says nothing,
    // and the start-up goes on to the main menu (this world has no application context to play a part).
    Engine::MemoryLocalStore store;
    store.SetInt(Norvale::Utility::TrackingConsent::RESULT_PREF_KEY, 2);
    store.SetInt("firstTime", 0);
    Engine::LocalStore::Scope storeScope(store);
    Engine::World world;
    world.Service<Engine::Application>().SetPersistentDataPath(folder.Path());
    Engine::Outboxes::For(world).SetFolder(folder.Path() / "sent");
    Sdk::StandIns::Install(world);
    world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
    Engine::SceneManager& scenes = world.Service<Engine::SceneManager>();
    ASSERT_NE(scenes.buildList(), nullptr);
    EXPECT_EQ(scenes.buildList()->startScene().name, "SC_Splash");
    bool started = false;
    ASSERT_TRUE(scenes.LoadStartScene([&](bool ok) { started = ok; }));
    world.Frame(1.0 / 64);
    world.Frame(1.0 / 64);
    EXPECT_TRUE(started);
    EXPECT_EQ(world.activeScene()->name(), "SC_Splash");
    EXPECT_NE(world.activeScene()->FindRoot("Splash"), nullptr);

    ASSERT_TRUE(Norvale::Ads::AdManager::HasInstance());
    Norvale::Ads::AdManager* ads = Norvale::Ads::AdManager::Instance();
    EXPECT_TRUE(ads->Initialised());
    EXPECT_TRUE(ads->AreAdsReady());
    EXPECT_TRUE(ads->gameObject().persistent()) << "it serves every scene after this one";

    // The set-up calls in order, then the initial load of the only kind the game shows.
    Engine::Outboxes::For(world).FlushAll(true);
    std::vector<std::string> calls;
    std::ifstream in(folder.Path() / "sent" / "max.jsonl");
    for (std::string line; std::getline(in, line);)
        calls.push_back(nlohmann::json::parse(line).at("call").get<std::string>());
    EXPECT_EQ(calls, (std::vector<std::string>{"SetVerboseLogging", "SetTestDeviceAdvertisingIdentifiers",
                                               "SetSdkKey", "InitializeSdk", "LoadRewardedAd"}));

    const std::string key = Norvale::Ads::AdsOverrides::Instance()->maxSdkSettings.SdkKey();
    ASSERT_FALSE(key.empty());
    for (int i = 0; i < 64; ++i)
        world.Frame(1.0 / 64);
    EXPECT_TRUE(ads->CanPlayAd(Norvale::Ads::AdType::RewardedVideo, "", true)) << "filled by the stand-in";
    for (const Engine::LogLine& line : log.Lines())
    {
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
        EXPECT_TRUE(line.kind == Engine::LogKind::Info) << line.text;
    }
}

} // namespace
