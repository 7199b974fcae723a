/*
 * Requests queue up in totalRequests, and the first one to arrive shows the screen. Update drops
 * finished requests from the head and, once the queue is empty, starts Hide; it then sleeps until
 * another post wakes it.
 */
#include "game/core/LoadingScreen.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

namespace GameUI
{

void LoadingScreen::RequestLoadingScreen(LoadingScreenRequest request)
{
    if (request.isCompleteFunction()) return;
    ForceActivateLoadingScreen();
    totalRequests.push_back(std::move(request));
    WakeUpdates();
}

void LoadingScreen::ForceActivateLoadingScreen()
{
    Engine::GameObject* screen = loadingScreen.Get();
    if (!screen)
    {
        Engine::Log::Error("LoadingScreen on '{0}' has no screen object to show", gameObject().name());
        return;
    }
    if (screen->activeSelf()) return; // the activation time is not renewed
    activationTime = static_cast<float>(world().clock().time());
    screen->SetActive(true);
}

void LoadingScreen::Update()
{
    // Nothing to wait for until the next request.
    if (totalRequests.empty())
    {
        SleepUpdates();
        return;
    }
    // No posted predicate is asked before the minimum time is over.
    if (world().clock().time() - activationTime < minActiveTime) return;
    std::size_t done = 0;
    // Stops at the first pending request: with done, pending, done in the queue, one is dropped
    // and two stay.
    while (done < totalRequests.size() && totalRequests[done].RequestCompleted())
        ++done;
    totalRequests.erase(totalRequests.begin(), totalRequests.begin() + static_cast<std::ptrdiff_t>(done));
    if (!totalRequests.empty()) return;
    // An exit still running from an earlier showing would otherwise switch the screen off before
    // the new one has had its full time.
    StopAllRoutines();
    StartRoutine(Hide());
}

Engine::Routine LoadingScreen::Hide()
{
    if (Engine::Animator* animator = loadingScreenAnimator.Get())
        animator->SetTrigger(kExitTrigger);
    else
        Engine::Log::Warning("LoadingScreen on '{0}' has no animator to play its exit", gameObject().name());
    co_await Engine::WaitSeconds(kExitSeconds);
    if (Engine::GameObject* screen = loadingScreen.Get()) screen->SetActive(false);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::LoadingScreen, "GameUI.LoadingScreen", 0);
