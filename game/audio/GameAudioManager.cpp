/*
 * Drives the mixer's master volume from the sound setting held in the player account. Start only
 * applies it; SetSoundStatus flips it, applies it, then saves and announces it through
 * NewSoundStatus.
 */
#include "game/audio/GameAudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/progression/PlayerAccount.h"

#include <stdexcept>

// Throws std::logic_error when the account is gone, so callers can use the reference without a
// null check.
PlayerAccount& GameAudioManager::Account() const
{
    PlayerAccount* account = playerAccount.Get();
    if (!account) throw std::logic_error("GameAudioManager: the player account is gone");
    return *account;
}

void GameAudioManager::Start()
{
    ApplyToMixer(Account().IsGameSoundEnabled());
}

void GameAudioManager::SetSoundStatus()
{
    bool newStatus = !Account().IsGameSoundEnabled();
    ApplyToMixer(newStatus);
    NewSoundStatus(newStatus);
}

void GameAudioManager::NewSoundStatus(bool newStatus)
{
    // Saved before the event is raised, because listeners such as AudioSourceMuteHelper read the
    // setting back from the account.
    Account().SetGameSoundStatus(newStatus);
    OnSoundStatusChanged.Raise();
}

void GameAudioManager::ApplyToMixer(bool soundOn)
{
    // Without the mixer the setting is still saved and announced: the sources' mute helpers follow it.
    if (!audioMixer)
    {
        Engine::Log::Error("GameAudioManager on '{0}' has no audio mixer; the master volume stays as it is",
                           gameObject().name());
        return;
    }
    audioMixer->SetFloat(masterVolume, soundOn ? kSoundOnDb : kSoundOffDb);
}

TOKIS_COMPONENT(GameAudioManager, "GameAudioManager", 0);
