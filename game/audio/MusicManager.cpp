/*
 * Plays a track on the gameplay or the menu source and fades the volume of both. The public calls
 * either act at once or go through StartFade, which runs VolumeFade as a routine and hands it the
 * rest of the work, such as PlayTrack or Stop, as a follow-up. Sources are held by handles and
 * looked up again at each use, so one destroyed during a fade is skipped.
 */
#include "game/audio/MusicManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

#include <algorithm>
#include <array>

namespace GameAudio
{

// Names the field at fault in the log and returns null, so a caller can skip that source and carry
// on with the other.
Engine::AudioSource* MusicManager::Source(const Engine::Handle<Engine::AudioSource>& source,
                                          const char* field) const
{
    Engine::AudioSource* s = source.Get();
    if (!s)
        Engine::Log::Error("MusicManager on '{0}': {1} is missing or destroyed", gameObject().name(), field);
    return s;
}

void MusicManager::SetAndPlayTrack(std::shared_ptr<Engine::AudioClip> track, float fadeOutDuration,
                                   float targetVolume, bool isMenuMusic)
{
    // Looked up without Source, so a missing gameplay source isn't logged here; PlayTrack reports
    // it.
    Engine::AudioSource* gameplay = audioSource.Get();
    // With a fade of 0 while gameplay music plays, the fade's loop is never entered: both volumes
    // go to 0 and PlayTrack follows within this same call.
    if (fadeOutDuration > 0 || (gameplay && gameplay->isPlaying()))
        StartFade(0, fadeOutDuration,
                  [this, track, targetVolume, isMenuMusic] { PlayTrack(track, targetVolume, isMenuMusic); });
    else
        PlayTrack(std::move(track), targetVolume, isMenuMusic);
}

void MusicManager::PlayTrack(std::shared_ptr<Engine::AudioClip> clip, float volume, bool isMenuMusic)
{
    Engine::AudioSource* gameplay = Source(audioSource, "audioSource");
    Engine::AudioSource* menu = Source(menuAudioSource, "menuAudioSource");
    if (gameplay) gameplay->Stop();
    if (menu) menu->Stop();
    Engine::AudioSource* target = isMenuMusic ? menu : gameplay;
    // Both sources are stopped by now, so a missing target leaves silence.
    if (!target) return;
    target->SetClip(std::move(clip));
    target->volume = volume;
    target->Play();
}

void MusicManager::StopTrack(float fadeOutDuration)
{
    if (fadeOutDuration > 0)
        StartFade(0, fadeOutDuration, [this] { Stop(); });
    else
        Stop();
}

void MusicManager::Stop()
{
    if (Engine::AudioSource* gameplay = Source(audioSource, "audioSource")) gameplay->Stop();
}

void MusicManager::SetVolume(float targetVolume, float volumeTransitionDuration)
{
    if (volumeTransitionDuration > 0)
        StartFade(targetVolume, volumeTransitionDuration, {});
    else if (Engine::AudioSource* gameplay = Source(audioSource, "audioSource"))
        gameplay->volume = targetVolume;
}

void MusicManager::StartFade(float targetVolume, float duration, std::function<void()> onCompleted)
{
    StartRoutine(VolumeFade(targetVolume, duration, std::move(onCompleted)));
}

Engine::Routine MusicManager::VolumeFade(float targetVolume, float duration,
                                         std::function<void()> onCompleted)
{
    // Copies of the handles keep the fade on these two sources even if the fields are reassigned
    // while it runs.
    const std::array<Engine::Handle<Engine::AudioSource>, 2> sources{audioSource, menuAudioSource};
    std::array<float, 2> velocity{};
    // Each source gets its own fixed speed: going from 0.8 to 0 in 0.3 s is about -2.67 per
    // second, while a source already at 0 gets 0. The check also keeps a duration of 0 out of the
    // division.
    if (duration > 0)
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (Engine::AudioSource* s = sources[i].Get())
                velocity[i] = (targetVolume - s->volume) / duration;
    float remaining = duration;
    while (remaining > 0)
    {
        co_await Engine::WaitFrame();
        const float step = static_cast<float>(world().clock().deltaTime());
        // The step is added to the current volume, not computed from a start value, so fades that
        // overlap add up. The clamp keeps the running value within 0 to 1.
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (Engine::AudioSource* s = sources[i].Get())
                s->volume = std::clamp(s->volume + velocity[i] * step, 0.0f, 1.0f);
        remaining -= step;
    }
    // The last frame may overshoot the time left, so the target is written out here. The follow-up
    // comes after this write, so the volume PlayTrack sets is the one that stays.
    for (const auto& source : sources)
        if (Engine::AudioSource* s = source.Get()) s->volume = targetVolume;
    if (onCompleted) onCompleted();
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::MusicManager, "GameAudio.MusicManager", 0);
