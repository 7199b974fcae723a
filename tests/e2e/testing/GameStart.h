#pragma once
// Test support for the end-to-end tests: starts the game from the shipped content as the runner
// does (data folder, store, SDK stand-ins, application-wide context, start scene, one frame), with
// the analytics facade handing its events to `recorder`. The stand-ins' outboxes go to a folder of
// the test program's own.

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

#include <gtest/gtest.h>
#include <string>

namespace E2E
{

// Use with ASSERT_NO_FATAL_FAILURE. Null when the game did not start (the failure says why).
inline Backend::AnalyticsManager* StartGame(Engine::World& world, Engine::ILocalStore& store,
                                            Backend::AnalyticsRecorder& recorder, double step)
{
    world.Service<Engine::Application>().SetPersistentDataPath(::testing::TempDir());
    Engine::LocalStore::Set(&store);
    static const Engine::TestFolder outboxes;
    Engine::Outboxes::For(world).SetFolder(outboxes.Path() / "sent");
    Sdk::StandIns::Install(world);
    world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
    std::string error;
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
    return analytics;
}

} // namespace E2E
