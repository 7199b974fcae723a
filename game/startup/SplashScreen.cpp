/*
 * Runs the launch as one chain of routines. Start hands StartUp to the component, and StartUp
 * suspends in turn on the ad set-up, the analytics manager and the instance id before it sets the
 * user id and opens a scene. WaitForInstanceId shares its task and deadline with the polled
 * InstanceIdSettledOrLate through members, and gives its result back through a reference to a
 * local of StartUp.
 */
#include "game/startup/SplashScreen.h"

#include "analytics/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/LocalStore.h"
#include "game/core/GameSceneManager.h"
#include "game/progression/ProgressionManager.h"
#include "game/startup/AdIntegration.h"
#include "sdk/adjust/Adjust.h"
#include "sdk/deltadna/DDNA.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/max/MaxSdk.h"

#include <exception>
#include <utility>

namespace
{
using Norvale::Ads::AdIntegration;
using Norvale::Analytics::AnalyticsManager;
} // namespace

// A missing key counts as 1, so an empty store means a first launch; any stored value other than 1
// means a later one.
bool SplashScreen::FirstTime()
{
    return Engine::LocalStore::Get().GetInt(kFirstTimeKey, 1) == 1;
}

// Only the instance id has a fallback: two empty ids give "nofirebaseid__".
std::string SplashScreen::ComposeUserId(const std::string& instanceId, const std::string& deltaDnaUserId)
{
    return (instanceId.empty() ? std::string(kNoFirebaseId) : instanceId) + "__" + deltaDnaUserId;
}

void SplashScreen::Start()
{
    StartRoutine(StartUp());
}

Engine::Routine SplashScreen::StartUp()
{
    co_await AdIntegration::Instance().Init(AdIntegration::BannerEventCallbacks::LOADED,
                                            AdIntegration::InterstitialEventCallbacks::DISPLAYED,
                                            AdIntegration::RewardEventCallbacks::RECEIVED_REWARD);
    // Stays empty when the manager is missing or the id is late or failed; the steps below test
    // for that instead of a flag.
    std::string instanceId;
    if (!AnalyticsManager::HasInstance())
        Engine::Log::Error("SplashScreen: no AnalyticsManager in the loaded scenes; the start-up goes on "
                           "without the analytics ids");
    else
    {
        AnalyticsManager::Instance()->Initialise();
        co_await Engine::WaitUntil([] { return AnalyticsManager::InitialisationComplete(); });
        co_await WaitForInstanceId(instanceId);
    }
    const std::string deltaDnaUserId = DeltaDNA::DDNA::Instance().UserID();
    // Adjust gets no parameter at all without an id, whereas the user id below gets the
    // placeholder.
    if (!instanceId.empty()) AdjustSdk::Adjust::addSessionCallbackParameter("FirebaseID", instanceId);
    MaxSdk::SetUserId(ComposeUserId(instanceId, deltaDnaUserId));
    OpenFirstScene();
}

Engine::Routine SplashScreen::WaitForInstanceId(std::string& instanceId)
{
    instanceIdTask_ = Firebase::Analytics::FirebaseAnalytics::GetAnalyticsInstanceIdAsync();
    // Set before the first poll, which compares against it. With the clock at 2.5 s and the
    // default 5 s, the wait ends at 7.5 s at the latest poll boundary after it, whatever the time
    // scale.
    deadline_ = world().clock().unscaledTime() + instanceIdTimeoutSeconds;
    // Only plain captures in the wait: the task stays in the component.
    co_await Engine::WaitUntil([this] { return InstanceIdSettledOrLate(); });
    // Moves the task out, leaving an empty one in the component.
    const Engine::Task<std::string> task = std::exchange(instanceIdTask_, {});
    // Asks the task, not the clock, so an id that arrives by the poll that passes the deadline is
    // still used.
    if (!task.Valid() || !task.IsCompleted())
    {
        Engine::Log::Warning("SplashScreen: no app instance id after {0} s; going on without it",
                             instanceIdTimeoutSeconds);
        co_return;
    }
    try
    {
        // A failed task throws here before the assignment, so instanceId stays empty.
        instanceId = task.Result();
    }
    catch (const std::exception& e)
    {
        Engine::Log::Warning("SplashScreen: the app instance id task failed ({0}); going on without it",
                             e.what());
    }
}

// An empty task ends the wait at once, and is tested first so that IsCompleted is not asked of it.
bool SplashScreen::InstanceIdSettledOrLate() const
{
    return !instanceIdTask_.Valid() || instanceIdTask_.IsCompleted() ||
           world().clock().unscaledTime() >= deadline_;
}

void SplashScreen::OpenFirstScene()
{
    if (!FirstTime())
    {
        world().Service<Engine::SceneManager>().LoadScene(kMainMenuScene);
        return;
    }
    // Written first: a launch interrupted in the first part opens the main menu next time.
    Engine::LocalStore::Get().SetInt(kFirstTimeKey, 0);
    // The managers are needed only on this path; a later launch reaches the main menu without
    // them.
    GameUI::GameSceneManager* scenes = gameSceneManager.Get();
    Progression::ProgressionManager* progression = progressionManager.Get();
    if (!scenes || !progression)
    {
        Engine::Log::Error(
            "SplashScreen: the scene or progression manager is gone; the first part is not opened");
        return;
    }
    scenes->LoadPart(progression->GetFirstPartData(), 0);
}

TOKIS_COMPONENT(SplashScreen, "SplashScreen", 0);
