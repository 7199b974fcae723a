#pragma once
// The start scene's routine: brings up attribution and analytics in order, gives the mediation SDK
// a user id made of the analytics ids, then opens the first part (first launch) or the main menu.
// It never stays on the start scene for good: the instance id is waited for at most
// instanceIdTimeoutSeconds of real time, and a missing analytics manager or a failed id task go
// on with the id-less form of the user id.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"

#include <string>

namespace GameUI
{
class GameSceneManager;
}
namespace Progression
{
class ProgressionManager;
}

class SplashScreen : public Engine::Component
{
public:
    static constexpr const char* kFirstTimeKey = "firstTime";
    static constexpr const char* kMainMenuScene = "SC_MainMenu";
    static constexpr const char* kNoFirebaseId = "nofirebaseid";

    Engine::Handle<GameUI::GameSceneManager> gameSceneManager;
    Engine::Handle<Progression::ProgressionManager> progressionManager;
    // Real (unscaled) seconds the instance id is waited for before going on without it.
    float instanceIdTimeoutSeconds = 5;

    template <class V> void Fields(V& v) { v("instanceIdTimeoutSeconds", instanceIdTimeoutSeconds); }
    template <class I> void InjectFields(I& in)
    {
        in.Required("gameSceneManager", gameSceneManager);
        in.Required("progressionManager", progressionManager);
    }

    static bool FirstTime();
    // "<instance id>__<DeltaDNA id>", or "nofirebaseid__<DeltaDNA id>" without an instance id.
    static std::string ComposeUserId(const std::string& instanceId, const std::string& deltaDnaUserId);

    void Start() override;

private:
    Engine::Routine StartUp();
    Engine::Routine WaitForInstanceId(std::string& instanceId);
    bool InstanceIdSettledOrLate() const;
    void OpenFirstScene();

    Engine::Task<std::string> instanceIdTask_;
    double deadline_ = 0;
};
