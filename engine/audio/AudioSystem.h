#pragma once
// The null audio output of one world: a frame system that, in the frame's render step, advances the
// mixers attached to it (scaled time) and the voices of playing sources (unscaled time, times
// pitch), ends non-looping voices at their clip's length, and keeps a log of the voices that
// started, with the volume they would be heard at, so tests and the headless runner can see what
// plays. It also holds the listener's global volume and pause.
//
// The log is for readers that take it and clear it (the runner does each frame). It holds the
// latest kMaxPlayRecords plays: a run that never reads it does not grow without end; the first
// play dropped since the last clear logs a warning.
//
// A source whose only voice is a looping main one rests once it has advanced: it leaves the walk,
// and the unscaled deltas of the audio steps since are logged so that its time is caught up, step by
// step as the walk would have moved it, when it is read or changed. Each step looks at the resting
// sources only to see that their pitch and loop flag stay and that they are still active, enabled
// and alive; one that changed is caught up and walked again from that step.
//
// Timing: a voice started in frame N first advances in frame N+1's audio step; with a 1/64 s
// frame and pitch 1 its position after frame N+k is k/64 s, and it ends in the first audio step
// where the position reaches the clip's length. Audio follows real time: a time scale of 0 does
// not hold a voice; the listener's pause does.

#include "engine/core/Handle.h"
#include "engine/core/World.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class AudioListener;
class AudioMixer;
class AudioSource;

struct AudioPlayRecord
{
    std::int64_t frame = 0;
    double unscaledTime = 0;
    std::string clip;
    std::string object; // name of the source's object
    Handle<AudioSource> source;
    float volume = 0; // effective: source volume, one-shot scale, mixer chain, mute, listener
    bool oneShot = false;
};

class AudioSystem : public FrameSystem
{
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The world's instance, made and registered with the world on first use.
    static AudioSystem& For(World& world)
    {
        return world.Service<AudioSystem>();
    } // inline: asked for each frame
    World& world() const { return *world_; }

    // Mixer transitions run on this world's clock from now on; a mixer attached to another live
    // world moves here, with a warning.
    void Attach(const std::shared_ptr<AudioMixer>& mixer);

    static constexpr std::size_t kMaxPlayRecords = 4096;
    // Oldest first.
    const std::vector<AudioPlayRecord>& played() const { return played_; }
    void ClearPlayed()
    {
        played_.clear();
        playedDropped_ = false;
    }

    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    // Active-and-enabled listeners; with none nothing is heard.
    int ActiveListenerCount() const;

    void OnRender() override;

    // On, no source rests: every voice advances in the walk. The reference resting is compared
    // against.
    void SetFullVoices(bool on);
    std::size_t restingCount() const { return resting_.size(); }

    // For sources and listeners.
    void AddPlaying(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    void Record(AudioPlayRecord record);
    // For mixers: one of them has a transition to run from the next audio step.
    void MixerTransitionStarted() { mixersMoving_ = true; }

private:
    struct Mixer
    {
        std::weak_ptr<AudioMixer> weak;
        AudioMixer* mixer; // valid while `weak` has not expired
    };

    void AdvanceMixers(std::int64_t frame, double scaledDelta);
    // Out of line: a step whose sources all rest is the few tests above it.
    [[gnu::noinline]] void WalkPlaying(std::int64_t frame, double unscaledDelta);

    friend class AudioSource;
    static constexpr std::size_t kRestLog = 256;
    void Rest(AudioSource* source);
    // By the source before its voices are read or changed: caught up and walked again.
    void Wake(AudioSource* source);
    double RestingTime(const AudioSource& source) const;
    void CatchUp(AudioSource* source);
    void TakeOut(AudioSource* source);
    void ForgetResting(AudioSource* source);
    // The step's look at the resting sources: those whose pitch, loop flag or state changed wake.
    [[gnu::noinline]] void WakeChanged();
    [[gnu::noinline]] void RestartRestLog();

    World* world_;
    std::vector<Mixer> mixers_;
    std::vector<Handle<AudioSource>> playing_;
    // Resting sources, unordered; restLog_[i] is the unscaled delta of logged step restBase_ + 1 + i
    // (a step under the listener's pause moves nothing and is not logged).
    std::vector<AudioSource*> resting_;
    std::array<double, kRestLog> restLog_{};
    std::size_t restCount_ = 0;
    std::uint64_t restBase_ = 0;
    bool fullVoices_ = false;
    std::vector<Handle<AudioListener>> listeners_;
    std::vector<AudioPlayRecord> played_;
    bool playedDropped_ = false; // since the last clear
    // Some attached mixer may be transitioning: the audio step walks the mixers only then.
    bool mixersMoving_ = false;
    float listenerVolume_ = 1;
    bool paused_ = false;
};

} // namespace Engine
