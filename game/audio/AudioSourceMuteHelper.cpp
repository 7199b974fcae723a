/*
 * Copies the player's sound setting to the audio components on the same object. Start subscribes
 * to the manager's change event and OnDestroy unsubscribes; the handler reads the setting from the
 * account, as the event carries no value.
 */
#include "game/audio/AudioSourceMuteHelper.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"

namespace GameAudio
{

void AudioSourceMuteHelper::Awake()
{
    // Either lookup may find nothing; the handler then skips that component.
    audioSource = GetComponent<Engine::AudioSource>();
    audioListener = GetComponent<Engine::AudioListener>();
}

void AudioSourceMuteHelper::Start()
{
    if (GameAudioManager* manager = audioManager.Get())
        manager->OnSoundStatusChanged.Add(this, &AudioSourceMuteHelper::HandleSoundStatusChanged);
    // The event announces only later changes, so the current setting is applied once here.
    HandleSoundStatusChanged();
}

void AudioSourceMuteHelper::OnDestroy()
{
    if (GameAudioManager* manager = audioManager.Get())
        manager->OnSoundStatusChanged.Remove(this, &AudioSourceMuteHelper::HandleSoundStatusChanged);
}

void AudioSourceMuteHelper::HandleSoundStatusChanged()
{
    const PlayerAccount* account = playerAccount.Get();
    if (!account) return;
    const bool on = account->IsGameSoundEnabled();
    if (Engine::AudioListener* listener = audioListener.Get()) listener->SetEnabled(on);
    if (Engine::AudioSource* source = audioSource.Get()) source->mute = !on;
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::AudioSourceMuteHelper, "GameAudio.AudioSourceMuteHelper", 0);
