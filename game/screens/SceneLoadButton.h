#pragma once
// A button that opens one screen through the scene manager: `Load` is the manager's loader of it.

#include "game/core/GameSceneManager.h"
#include "game/screens/ButtonBase.h"

namespace GameUI
{

template <void (GameSceneManager::*Load)()> class SceneLoadButton : public ButtonBase
{
public:
    Engine::Handle<GameSceneManager> gameSceneManager;

    template <class I> void InjectFields(I& in)
    {
        ButtonBase::InjectFields(in);
        in.Required("gameSceneManager", gameSceneManager);
    }

protected:
    void ButtonClickedActions() override
    {
        if (GameSceneManager* scenes = gameSceneManager.Get()) (scenes->*Load)();
    }
};

} // namespace GameUI
