#pragma once
// Test support for the game's audio: the game mixer (a "Music" group under "Master", the exposed
// "MasterVolume", a gameplay snapshot at 0 dB and a pause snapshot at -20 dB on "Music"), and a
// music manager with its two sources and a few 30 s clips.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/audio/MusicManager.h"

#include <memory>

namespace GameAudio::Testing
{

constexpr float kPauseMusicDb = -20;

inline std::shared_ptr<Engine::AudioMixer> MakeGameMixer()
{
    auto mixer = Engine::AudioMixer::Create("GameMixer");
    mixer->AddGroup("Music");
    mixer->ExposeVolume("MasterVolume", "Master");
    mixer->AddSnapshot("Gameplay")->SetGroupVolume("Music", 0);
    mixer->AddSnapshot("Pause")->SetGroupVolume("Music", kPauseMusicDb);
    return mixer;
}

inline float MusicDb(Engine::AudioMixer& mixer)
{
    return mixer.FindGroup("Music")->volumeDb();
}

struct MusicRig
{
    explicit MusicRig(Engine::World& world)
    {
        Engine::GameObject* o = world.CreateObject("Music");
        manager = o->AddComponent<MusicManager>();
        gameplay = world.CreateObject("GameplayMusic", o)->AddComponent<Engine::AudioSource>();
        menu = world.CreateObject("MenuMusic", o)->AddComponent<Engine::AudioSource>();
        manager->audioSource = gameplay;
        manager->menuAudioSource = menu;
    }

    MusicManager* manager = nullptr;
    Engine::AudioSource* gameplay = nullptr;
    Engine::AudioSource* menu = nullptr;
    std::shared_ptr<Engine::AudioClip> level = std::make_shared<Engine::AudioClip>("LevelTheme", 30);
    std::shared_ptr<Engine::AudioClip> win = std::make_shared<Engine::AudioClip>("WinTheme", 30);
    std::shared_ptr<Engine::AudioClip> menuTheme = std::make_shared<Engine::AudioClip>("MenuTheme", 30);
};

} // namespace GameAudio::Testing
