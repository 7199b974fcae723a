#pragma once
// A component that plays clips through the world's null audio output (AudioSystem).
//
// A source has one main voice (Play: its clip, from the start, looping when `loop` is set) and any
// number of one-shot voices (PlayOneShot: never looping, untouched by Play and by a clip change).
// Stop ends every voice and resets the position; Pause holds them all until UnPause. Playing needs
// the source to be active-and-enabled: otherwise a warning is logged and nothing starts. Disabling
// the source or deactivating its object stops it silently, and so does destroying it; with
// `playOnAwake` it plays its clip on each enable.
//
// `time` is the main voice's position in seconds, advanced by unscaled time times pitch (a
// negative pitch holds the voice). `volume` is clamped to [0, 1] where it is used.
//
// Authored ("Engine.AudioSource"): the public fields by their names, "outputAudioMixerGroup" as
// an AudioMixerGroupRef and "clip" as an Engine.AudioClip asset file; both are handed to the
// source once the scene's objects exist, before any wake. Bindings can call Play, Stop, Pause
// and UnPause.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroupRef.h"
#include "engine/core/Component.h"
#include "engine/data/AssetRef.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine
{

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

class AudioSource : public Component
{
public:
    float volume = 1;
    float pitch = 1;
    float panStereo = 0; // -1 left .. 1 right; kept for the game, the null output ignores it
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the main voice.
    void SetClip(std::shared_ptr<AudioClip> clip);

    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    // Some voice is playing and the source is not paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

    double time() const { return main_ ? (restSlot_ == kAwake ? main_->time : RestingTime()) : 0; }
    // Moves the main voice, clamped to its clip; without one a warning is logged.
    void SetTime(double seconds);

    // The volume this source is heard at now, times `volumeScale`.
    float EffectiveVolume(float volumeScale = 1) const;

    template <class V> void Fields(V& v)
    {
        v("volume", volume);
        v("pitch", pitch);
        v("panStereo", panStereo);
        v("loop", loop);
        v("mute", mute);
        v("playOnAwake", playOnAwake);
        v("outputAudioMixerGroup", authoredOutput_);
        v("clip", authoredClip_);
    }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("Play", &AudioSource::Play);
        actions.Add("Stop", &AudioSource::Stop);
        actions.Add("Pause", &AudioSource::Pause);
        actions.Add("UnPause", &AudioSource::UnPause);
    }
    void OnFieldsApplied();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    ~AudioSource() override;

private:
    friend class AudioSystem;
    static constexpr std::size_t kAwake = ~std::size_t{0};
    struct Voice
    {
        std::shared_ptr<AudioClip> clip;
        double time = 0;
        std::int64_t startFrame = 0;
    };
    bool CanPlay(const char* what, const AudioClip* clip) const;
    void StartVoice(const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
    // The audio step: advances every voice by `seconds` of playback; voices started in `frame` wait.
    // Inline: the step makes it for every playing source each frame.
    void Advance(std::int64_t frame, double seconds)
    {
        if (paused_) return;
        double step = seconds * std::max(pitch, 0.0f);
        auto ended = [&](Voice& v)
        {
            if (v.startFrame >= frame) return false;
            v.time += step;
            return v.time >= v.clip->length();
        };
        if (main_ && ended(*main_))
        {
            if (loop && main_->clip->length() > 0)
                main_->time = std::fmod(main_->time, main_->clip->length());
            else if (loop)
                main_->time = 0;
            else
                main_.reset();
        }
        if (!oneShots_.empty()) std::erase_if(oneShots_, ended);
    }
    bool HasVoices() const { return main_.has_value() || !oneShots_.empty(); }
    // A looping main voice alone, at the pitch it rests with: its time is caught up from the audio
    // system's log of the steps since (see AudioSystem), before anything reads or changes it.
    bool CanRest(std::int64_t frame) const
    {
        return oneShots_.empty() && main_ && loop && !paused_ && main_->startFrame < frame &&
               main_->clip->length() > 0;
    }
    void Wake()
    {
        if (restSlot_ != kAwake) WakeNow();
    }
    void WakeNow();
    double RestingTime() const;

    std::shared_ptr<AudioClip> clip_;
    AudioMixerGroupRef authoredOutput_;
    AssetRef<AudioClip> authoredClip_;
    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    bool queued_ = false; // in the audio system's playing list, or resting there
    // Resting: its place in the system's resting list, the last logged step its time includes, and
    // the pitch it rests with.
    std::size_t restSlot_ = kAwake;
    std::uint64_t restStep_ = 0;
    float restPitch_ = 1;
    AudioSystem* restSystem_ = nullptr;
};

} // namespace Engine
