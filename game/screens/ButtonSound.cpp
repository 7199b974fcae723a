/*
 * Flips the sound switch through the audio manager, then reads the result back from the account to
 * pick which of two objects is active.
 */
#include "game/screens/ButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "game/audio/GameAudioManager.h"
#include "game/progression/PlayerAccount.h"

namespace GameUI
{

void ButtonSound::Start()
{
    ButtonBase::Start();
    Refresh();
}

void ButtonSound::ButtonClickedActions()
{
    if (GameAudioManager* audio = gameAudioManager.Get()) audio->SetSoundStatus();
    // Must follow the flip, since Refresh shows whatever the account holds at that moment.
    Refresh();
}

void ButtonSound::Refresh()
{
    const PlayerAccount* account = playerAccount.Get();
    if (!account) return;
    const bool on = account->IsGameSoundEnabled();
    if (Engine::GameObject* o = musicEnabled.Get()) o->SetActive(on);
    if (Engine::GameObject* o = musicDisabled.Get()) o->SetActive(!on);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ButtonSound, "GameUI.ButtonSound", 0);
