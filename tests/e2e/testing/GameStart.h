#pragma once
// Test support for the end-to-end tests: starts the game from the shipped content as the runner
// does (data folder, store, SDK stand-ins, the installed content from the build's pack, packed
// downloadable content, application-wide context, start scene, one frame), with the analytics
// facade handing its events to `recorder`. The stand-ins' outboxes go to a folder of the test
// program's own.

#include "analytics/testing/AnalyticsRig.h"
#include "engine/content/CatalogContentService.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AnalyticsRecorder.h"
#include "sdk/StandIns.h"
#include "utility/privacy/TrackingConsent.h"

#include <gtest/gtest.h>
#include <string>

namespace E2E
{

// Where the installed content is read from: the build's pack, as the runner reads it, or the content
// folder's files, as the runner reads a --content-dir.
enum class InstalledContent
{
    pack,
    folder
};

// Use with ASSERT_NO_FATAL_FAILURE. Null when the game did not start (the failure says why).
// `dataFolder`: where the data and the outboxes go (a folder of the process by default).
// `firstRun`: false stores the tracking answer as a first run leaves it (denied), so the run
// reads it and logs nothing about it. `content`: where the installed content is read from.
inline Backend::AnalyticsManager* StartGame(Engine::World& world, Engine::ILocalStore& store,
                                            Backend::AnalyticsRecorder& recorder, double step,
                                            std::filesystem::path dataFolder = {}, bool firstRun = false,
                                            InstalledContent content = InstalledContent::pack)
{
    static Engine::TestFolder processFolder;
    if (dataFolder.empty()) dataFolder = processFolder.Path();
    world.Service<Engine::Application>().SetPersistentDataPath(dataFolder);
    Engine::Outboxes::For(world).SetFolder(dataFolder / "sent");
    Engine::LocalStore::Set(&store);
    if (!firstRun) store.SetInt(Norvale::Utility::TrackingConsent::RESULT_PREF_KEY, 2);
    Norvale::Analytics::Testing::ResetAnalyticsState();
    Sdk::StandIns::Install(world);
    Engine::Resources& resources = world.Service<Engine::Resources>();
    resources.SetContentRoot(TOKIS_CONTENT_DIR);
    std::string error;
    if (content == InstalledContent::pack && !resources.OpenContentPack(TOKIS_CONTENT_PACK, error))
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    // The part scenes ask for the next act's content: from the packed content, as the runner does.
    world.Service<Engine::Content>().catalogService()->SetCatalogUrl(
        std::string("file://") + TOKIS_REMOTE_CONTENT_DIR + "/catalog.json");
    if (!Engine::DI::StartApplicationContext(world, "Context/ApplicationContext.template", error))
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto* analytics = world.FindFirstActive<Backend::AnalyticsManager>();
    if (!analytics)
    {
        ADD_FAILURE() << "the application context has no analytics facade";
        return nullptr;
    }
    analytics->recorder = &recorder;
    world.Service<Engine::SceneManager>().LoadStartScene();
    world.Frame(step);
    // As the game's start-up does, wait for the analytics services before playing.
    for (int i = 0; i < 600 && !Norvale::Analytics::AnalyticsManager::InitialisationComplete(); ++i)
        world.Frame(step);
    if (!Norvale::Analytics::AnalyticsManager::InitialisationComplete())
    {
        ADD_FAILURE() << "the analytics start-up did not end";
        return nullptr;
    }
    return analytics;
}

} // namespace E2E
