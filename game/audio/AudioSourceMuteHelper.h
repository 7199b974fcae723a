#pragma once
// Makes the audio source (and the audio listener) of its object follow the master sound switch:
// muted (listener off) while the sound is off. It lets go of the switch when destroyed.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/audio/GameAudioManager.h"
#include "game/progression/PlayerAccount.h"

namespace Engine
{
class AudioListener;
class AudioSource;
} // namespace Engine

namespace GameAudio
{

class AudioSourceMuteHelper : public Engine::Component
{
public:
    Engine::Handle<GameAudioManager> audioManager;
    Engine::Handle<PlayerAccount> playerAccount;
    Engine::Handle<Engine::AudioSource> audioSource;
    Engine::Handle<Engine::AudioListener> audioListener;

    template <class I> void InjectFields(I& in)
    {
        in.Required("audioManager", audioManager);
        in.Required("playerAccount", playerAccount);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void HandleSoundStatusChanged();
};

} // namespace GameAudio
