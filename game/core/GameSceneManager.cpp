/*
 * LoadPart takes the in-flight flag, fills the hand-over record and starts LoadingRoutine, which
 * waits under the loading screen before passing the content manager a callback. One settle
 * function serves as both that callback and the routine's exit guard: it completes the screen's
 * request and clears the flag. The fixed scenes bypass all of this and go straight to the engine's
 * scene manager.
 */
#include "game/core/GameSceneManager.h"

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneManager.h"
#include "game/content/ContentManager.h"
#include "game/core/ExitAction.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SceneBindPersistence.h"
#include "game/progression/ProgressionManager.h"
#include "game/services/AnalyticsManager.h"

#include <memory>
#include <stdexcept>

namespace GameUI
{

void GameSceneManager::LoadPart(Progression::PartProgressionData& part, int startingPuzzle)
{
    if (partLoadInFlight_)
    {
        Engine::Log::Info("LoadPart({0}, {1}) ignored: a part load is already in flight", part.index,
                          startingPuzzle);
        return;
    }
    Progression::ProgressionManager* progression = progressionManager.Get();
    // Both checks come before the flag is set, so a throw here leaves the current part and the
    // hand-over untouched.
    if (!progression) throw std::logic_error("GameSceneManager.LoadPart: the progression manager is gone");
    if (!bindPersitance) throw std::logic_error("GameSceneManager.LoadPart: no part hand-over record");

    partLoadInFlight_ = true;
    // Clears the flag if SetCurrentPart throws or the start is refused; otherwise later calls
    // would be ignored for good. Once the routine has started, its own settle takes over.
    Utility::ExitAction notInFlight([this] { partLoadInFlight_ = false; }); // until the routine runs
    progression->SetCurrentPart(part);
    bindPersitance->partBinding = &part;
    bindPersitance->gameplayBindings = [startingPuzzle](Engine::DI::DiContainer& container)
    { container.BindValue<int>(startingPuzzle); };
    // A refused start has logged its error; nothing is in flight then.
    if (StartRoutine(LoadingRoutine(&part))) notInFlight.Dismiss();
}

Engine::Routine GameSceneManager::LoadingRoutine(Progression::PartProgressionData* part)
{
    // Shared, because the screen's predicate and the content manager's callback can both outlive
    // this routine. The handle likewise lets settle run after the manager is destroyed: the
    // request still completes and only the flag is skipped.
    auto completed = std::make_shared<bool>(false);
    Engine::Handle<GameSceneManager> self(this);
    auto settle = [completed, self]
    {
        *completed = true;
        if (GameSceneManager* manager = self.Get()) manager->partLoadInFlight_ = false;
    };
    // Whatever ends this routine before the content manager has the callback (a stop during the
    // wait, a throw) still takes the loading screen down and ends the load.
    Utility::ExitAction settleOnExit(settle);

    if (LoadingScreen* screen = loadingScreen.Get())
        screen->RequestLoadingScreen(LoadingScreenRequest([completed] { return *completed; }));
    else
        Engine::Log::Error(
            "GameSceneManager on '{0}': the loading screen is gone; loading part {1} without it",
            gameObject().name(), part->index);

    co_await Engine::WaitSeconds(kLoadDelaySeconds);

    Backend::ContentManager* content = contentManager.Get();
    if (!content) throw std::logic_error("GameSceneManager: the content manager is gone");
    content->LoadScene(part->index, settle);
    // Dismissed only after LoadScene returns, so a throw from it still settles the load.
    settleOnExit.Dismiss();
}

void GameSceneManager::LoadByName(const char* scene)
{
    world().Service<Engine::SceneManager>().LoadScene(scene); // an unknown name logs its error
}

void GameSceneManager::LoadMainMenu()
{
    LoadByName("SC_MainMenu");
}

void GameSceneManager::LoadLevelSelection()
{
    LoadByName("SC_LevelSelection");
}

void GameSceneManager::LoadSkinStore()
{
    LoadByName("SC_SkinStore");
}

void GameSceneManager::LoadAirport()
{
    LoadByName("SC_Airport");
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::GameSceneManager, "GameUI.GameSceneManager", 0);
