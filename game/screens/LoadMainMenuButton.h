#pragma once
// Opens the main menu.

#include "game/core/GameSceneManager.h"
#include "game/screens/ButtonBase.h"

namespace GameUI
{

class LoadMainMenuButton : public ButtonBase
{
public:
    Engine::Handle<GameSceneManager> gameSceneManager;

    template <class I> void InjectFields(I& in)
    {
        ButtonBase::InjectFields(in);
        in.Required("gameSceneManager", gameSceneManager);
    }

protected:
    void ButtonClickedActions() override;
};

} // namespace GameUI
