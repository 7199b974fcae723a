/*
 * Extends the common button with an injected scene manager and a click action that uses it.
 */
#pragma once
// Opens the level selection.

#include "game/core/GameSceneManager.h"
#include "game/screens/ButtonBase.h"

namespace GameUI
{

class LoadLevelSelectionButton : public ButtonBase
{
public:
    Engine::Handle<GameSceneManager> sceneManager;

    template <class I> void InjectFields(I& in)
    {
        // The base's fields are injected through this call, as this template hides the base's.
        ButtonBase::InjectFields(in);
        in.Required("sceneManager", sceneManager);
    }

protected:
    void ButtonClickedActions() override;
};

} // namespace GameUI
