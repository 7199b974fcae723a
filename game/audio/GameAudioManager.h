#pragma once
// The master sound switch: applies the player's saved sound setting to the mixer's exposed master
// volume (0 dB on, -80 dB off), toggles it, saves it and announces each change so every audio
// source can follow.

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"

#include <memory>
#include <string>

class PlayerAccount;

class GameAudioManager : public Engine::Component
{
public:
    static constexpr float kSoundOnDb = 0;
    static constexpr float kSoundOffDb = -80;

    std::shared_ptr<Engine::AudioMixer> audioMixer;
    Engine::Handle<PlayerAccount> playerAccount;
    std::string masterVolume = "MasterVolume";
    Engine::Event<> OnSoundStatusChanged;

    template <class V> void Fields(V& v)
    {
        v("audioMixer", authoredMixer_);
        v("masterVolume", masterVolume);
    }
    // The authored mixer reference becomes the mixer once the scene's objects exist.
    void OnFieldsApplied()
    {
        if (!authoredMixer_.empty()) audioMixer = authoredMixer_.Shared();
    }
    template <class I> void InjectFields(I& in) { in.Required("playerAccount", playerAccount); }

    // Applies the saved setting; nothing is saved or raised.
    void Start() override;

    // Toggles the switch, applies it to the mixer, then NewSoundStatus.
    void SetSoundStatus();
    // Saves the setting through the player account, then raises OnSoundStatusChanged.
    void NewSoundStatus(bool newStatus);

private:
    Engine::AssetRef<Engine::AudioMixer> authoredMixer_;

    void ApplyToMixer(bool soundOn);
    PlayerAccount& Account() const;
};
