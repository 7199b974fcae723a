#pragma once
// The loading screen: up while any posted request is pending and for at least minActiveTime, then
// it plays its exit ("Exit" on its animator) and goes off 0.6 s later. Requests are dropped from the
// head only, in posting order, so a later one that completed early waits behind an earlier one.

#include "engine/core/Component.h"
#include "game/core/LoadingScreenRequest.h"

#include <vector>

namespace Engine
{
class Animator;
}

namespace GameUI
{

class LoadingScreen : public Engine::Component
{
public:
    static constexpr const char* kExitTrigger = "Exit";
    static constexpr double kExitSeconds = 0.6;

    // Posted through RequestLoadingScreen, which wakes the update that sleeps while this is empty.
    std::vector<LoadingScreenRequest> totalRequests;
    Engine::Handle<Engine::GameObject> loadingScreen;
    Engine::Handle<Engine::GameObject> spinnerScreen;
    Engine::Handle<Engine::Animator> loadingScreenAnimator;
    float minActiveTime = 0.2f;
    float activationTime = 0;

    template <class V> void Fields(V& v)
    {
        v("loadingScreen", loadingScreen);
        v("spinnerScreen", spinnerScreen);
        v("loadingScreenAnimator", loadingScreenAnimator);
    }

    // A request that already holds is not posted. Its predicate is asked directly here, so one that
    // throws passes the error to the poster.
    void RequestLoadingScreen(LoadingScreenRequest request);

    void Update() override;

private:
    void ForceActivateLoadingScreen();
    Engine::Routine Hide();
};

} // namespace GameUI
