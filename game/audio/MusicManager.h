#pragma once
// Plays music on one of two sources, gameplay music or menu music, with volume fades. Level
// sequences drive it through music-action steps.
//
// A fade is a routine on this manager that moves both sources, once a frame on the scaled frame
// time, at the speed that reaches the target in the given time, then sets both to the target
// exactly and runs its follow-up. A duration of 0 or less ends at once, in the calling frame. A
// later fade does not cancel an earlier one: both act until each ends with its own final value.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>

namespace Engine
{
class AudioClip;
}

namespace GameAudio
{

class MusicManager : public Engine::Component
{
public:
    Engine::Handle<Engine::AudioSource> audioSource;     // gameplay music
    Engine::Handle<Engine::AudioSource> menuAudioSource; // menu music

    template <class V> void Fields(V& v)
    {
        v("audioSource", audioSource);
        v("menuAudioSource", menuAudioSource);
    }

    // Fades both sources to 0 first when a fade time is given or gameplay music plays.
    void SetAndPlayTrack(std::shared_ptr<Engine::AudioClip> track, float fadeOutDuration, float targetVolume,
                         bool isMenuMusic);
    // Stops both sources, then plays `clip` at `volume` on the menu or the gameplay source.
    void PlayTrack(std::shared_ptr<Engine::AudioClip> clip, float volume, bool isMenuMusic);
    // Fades both sources to 0 first when a fade time is given; stops the gameplay source only.
    void StopTrack(float fadeOutDuration);
    void Stop();
    // Fades both sources to `targetVolume`; with no fade time sets the gameplay source only.
    void SetVolume(float targetVolume, float volumeTransitionDuration);

private:
    Engine::Routine VolumeFade(float targetVolume, float duration, std::function<void()> onCompleted);
    void StartFade(float targetVolume, float duration, std::function<void()> onCompleted);
    Engine::AudioSource* Source(const Engine::Handle<Engine::AudioSource>& source, const char* field) const;
};

} // namespace GameAudio
