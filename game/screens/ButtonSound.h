#pragma once
// The master sound switch's button: flips and saves the switch, and shows one of two objects for
// it (at its start and after its own clicks only).

#include "game/audio/GameAudioManager.h"
#include "game/progression/PlayerAccount.h"
#include "game/screens/ButtonBase.h"

namespace Engine
{
class GameObject;
}

namespace GameUI
{

class ButtonSound : public ButtonBase
{
public:
    Engine::Handle<Engine::GameObject> musicEnabled;
    Engine::Handle<Engine::GameObject> musicDisabled;
    Engine::Handle<GameAudioManager> gameAudioManager;
    Engine::Handle<PlayerAccount> playerAccount;

    template <class V> void Fields(V& v)
    {
        v("musicEnabled", musicEnabled);
        v("musicDisabled", musicDisabled);
    }
    template <class I> void InjectFields(I& in)
    {
        ButtonBase::InjectFields(in);
        in.Required("gameAudioManager", gameAudioManager);
        in.Required("playerAccount", playerAccount);
    }

    void Start() override;

protected:
    void ButtonClickedActions() override;

private:
    void Refresh();
};

} // namespace GameUI
