/*
 * Adds two injected managers to the common button and overrides its click action, which needs both
 * of them.
 */
#pragma once
// Opens the player's current part at its first puzzle.

#include "game/core/GameSceneManager.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/ButtonBase.h"

namespace GameUI
{

class LoadCurrentPartButton : public ButtonBase
{
public:
    Engine::Handle<GameSceneManager> gameSceneManager;
    Engine::Handle<Progression::ProgressionManager> progressionManager;

    template <class I> void InjectFields(I& in)
    {
        // This template hides the base's one of the same name, so without this call the base's own
        // fields would not be injected.
        ButtonBase::InjectFields(in);
        in.Required("gameSceneManager", gameSceneManager);
        in.Required("progressionManager", progressionManager);
    }

protected:
    void ButtonClickedActions() override;
};

} // namespace GameUI
