#pragma once
// Opens the skins store.

#include "game/core/GameSceneManager.h"
#include "game/screens/ButtonBase.h"

namespace GameUI
{

class LoadSkinStoreButton : public ButtonBase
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
