/*
 * Runs the audio step of one world: OnRender moves mixer transitions first, then settles the
 * resting sources, then walks the playing ones. A source with voices is in playing_, where the
 * walk advances it, or in resting_, where its looping voice is replayed from a shared log of step
 * lengths when needed. Rest and Wake move it between them while queued_ stays set, so AddPlaying
 * cannot enter it twice. The log gets this step's delta after changed sources have woken and
 * before the walk, so a source moving either way counts the step once.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

AudioSystem::AudioSystem(World& world) : world_(&world)
{
    world.AddSystem(this);
}

AudioSystem::~AudioSystem()
{
    world_->RemoveSystem(this);
    // The log dies with this object, so each resting source gets its final time stored and its
    // link cut; otherwise its destructor would call into a dead system.
    for (AudioSource* s : resting_)
    {
        CatchUp(s);
        s->restSlot_ = AudioSource::kAwake;
        s->restSystem_ = nullptr;
    }
    for (auto& m : mixers_)
        if (auto mixer = m.weak.lock(); mixer && mixer->system_ == this) mixer->system_ = nullptr;
}

void AudioSystem::Attach(const std::shared_ptr<AudioMixer>& mixer)
{
    if (!mixer || mixer->system_ == this) return;
    if (mixer->system_)
        Log::Warning(
            "Mixer '{0}' moves to another world's audio system; its transitions follow that clock now",
            mixer->name());
    mixer->system_ = this;
    std::erase_if(mixers_, [](const Mixer& m) { return m.weak.expired(); });
    mixers_.push_back({mixer, mixer.get()});
    // A transition may have begun before the mixer was attached, and the step skips the mixers
    // while this flag is off.
    if (mixer->transitioning()) mixersMoving_ = true;
}

void AudioSystem::SetListenerVolume(float volume)
{
    // std::clamp would let NaN through.
    if (!std::isfinite(volume))
    {
        Log::Error("Listener volume must be finite, got {0}; keeping {1}", volume, listenerVolume_);
        return;
    }
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

int AudioSystem::ActiveListenerCount() const
{
    int count = 0;
    for (const auto& h : listeners_)
        if (AudioListener* l = h.Get(); l && l->IsActiveAndEnabled()) ++count;
    return count;
}

void AudioSystem::AddPlaying(AudioSource* source)
{
    if (source->queued_) return;
    source->queued_ = true;
    playing_.emplace_back(source);
}

void AudioSystem::AddListener(AudioListener* listener)
{
    Handle<AudioListener> h(listener);
    if (std::find(listeners_.begin(), listeners_.end(), h) == listeners_.end()) listeners_.push_back(h);
}

void AudioSystem::RemoveListener(AudioListener* listener)
{
    std::erase(listeners_, Handle<AudioListener>(listener));
}

void AudioSystem::Record(AudioPlayRecord record)
{
    if (played_.size() >= kMaxPlayRecords)
    {
        if (!playedDropped_)
            Log::Warning("The audio play log is full ({0} plays not cleared); the oldest are dropped",
                         kMaxPlayRecords);
        playedDropped_ = true;
        played_.erase(played_.begin());
    }
    played_.push_back(std::move(record));
}

void AudioSystem::AdvanceMixers(std::int64_t frame, double scaledDelta)
{
    // One pass: a mixer gone or moved to another world drops out, the others advance. Only the
    // main thread holds mixers, so one not expired stays alive through its advance; a lock (an
    // atomic read-modify-write per mixer per frame) is not needed to use it.
    bool moving = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mixers_.size(); ++i)
    {
        Mixer& m = mixers_[i];
        // expired() is tested first because the plain pointer dangles once it is true.
        if (m.weak.expired() || m.mixer->system_ != this) continue;
        if (m.mixer->transitioning()) m.mixer->AdvanceTransition(frame, scaledDelta);
        moving = moving || m.mixer->transitioning();
        if (kept != i) mixers_[kept] = std::move(m);
        ++kept;
    }
    if (kept != mixers_.size())
        mixers_.erase(mixers_.begin() + static_cast<std::ptrdiff_t>(kept), mixers_.end());
    mixersMoving_ = moving;
}

void AudioSystem::SetFullVoices(bool on)
{
    fullVoices_ = on;
    // Done for either value of the flag. Wake takes the source off the list, so the loop ends;
    // with the flag off, sources can rest again from the next walk.
    while (!resting_.empty())
        Wake(resting_.back());
}

// ---- resting sources -----------------------------------------------------------------------

void AudioSystem::Rest(AudioSource* s)
{
    // With nobody resting no one needs the old entries, so the log starts over.
    if (resting_.empty())
    {
        restCount_ = 0;
        restBase_ = 0;
    }
    s->restSlot_ = resting_.size();
    s->restStep_ = restBase_ + restCount_;
    s->restPitch_ = s->pitch;
    s->restSystem_ = this;
    resting_.push_back(s);
}

double AudioSystem::RestingTime(const AudioSource& s) const
{
    // What Advance does, step by step, for a looping main voice at that pitch.
    const double length = s.main_->clip->length();
    const double step0 = std::max(s.restPitch_, 0.0f);
    double time = s.main_->time;
    // Replays the steps after restStep_: with restBase_ 256, restStep_ 257 and restCount_ 3 it
    // reads restLog_[1] and restLog_[2], for steps 258 and 259. Adding one delta at a time, rather
    // than their sum, gives the same rounding and wraps as the walk.
    for (std::uint64_t k = s.restStep_ + 1; k <= restBase_ + restCount_; ++k)
    {
        time += restLog_[k - restBase_ - 1] * step0;
        if (time >= length) time = std::fmod(time, length);
    }
    return time;
}

void AudioSystem::CatchUp(AudioSource* s)
{
    s->main_->time = RestingTime(*s);
    s->restStep_ = restBase_ + restCount_;
}

void AudioSystem::TakeOut(AudioSource* s)
{
    // The last entry fills the gap, so removal is cheap but changes the order. When s is itself
    // the last, both names mean one source, so its slot becomes kAwake only after last's slot is
    // written.
    AudioSource* last = resting_.back();
    resting_[s->restSlot_] = last;
    last->restSlot_ = s->restSlot_;
    resting_.pop_back();
    s->restSlot_ = AudioSource::kAwake;
    s->restSystem_ = nullptr;
}

void AudioSystem::Wake(AudioSource* s)
{
    CatchUp(s);
    TakeOut(s);
    playing_.emplace_back(s); // still queued
}

void AudioSystem::ForgetResting(AudioSource* s)
{
    TakeOut(s);
    s->queued_ = false;
}

void AudioSystem::WakeChanged()
{
    // Backwards, because Wake fills slot i with the last entry, which has been looked at already.
    for (std::size_t i = resting_.size(); i-- > 0;)
    {
        AudioSource* s = resting_[i];
        if (s->pitch != s->restPitch_ || !s->loop || !s->IsActiveAndEnabled()) Wake(s);
    }
}

void AudioSystem::RestartRestLog()
{
    for (AudioSource* s : resting_)
        CatchUp(s);
    // Every resting source has now read the log to its end, so the slots can be reused: with
    // restBase_ 0 and 256 entries the base becomes 256, and restLog_[0] will hold step 257.
    restBase_ += restCount_;
    restCount_ = 0;
}

void AudioSystem::OnRender()
{
    const Clock& clock = world_->clock();
    if (mixersMoving_) AdvanceMixers(clock.frameCount(), clock.deltaTime());
    if (!resting_.empty())
    {
        // Those that changed since the last step are walked from this one on; the others take
        // this step's delta from the log.
        for (const AudioSource* s : resting_)
            if (s->pitch != s->restPitch_ || !s->loop || !s->IsActiveAndEnabled()) [[unlikely]]
            {
                WakeChanged();
                break;
            }
        if (!paused_ && !resting_.empty())
        {
            if (restCount_ == kRestLog) RestartRestLog();
            restLog_[restCount_++] = clock.unscaledDeltaTime();
        }
    }
    if (!playing_.empty()) WalkPlaying(clock.frameCount(), clock.unscaledDeltaTime());
}

void AudioSystem::WalkPlaying(std::int64_t frame, double unscaledDelta)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < playing_.size(); ++i)
    {
        AudioSource* s = playing_[i].Get();
        if (!s) continue; // destroy-marked: its voices end with it, unheard
        // Stop empties the voices, so the source leaves the list just below.
        if (!s->IsActiveAndEnabled())
            s->Stop();
        else if (!paused_)
            s->Advance(frame, unscaledDelta);
        if (!s->HasVoices())
        {
            s->queued_ = false;
            continue;
        }
        // Tested after Advance, so the stored position includes this step, and Rest marks the log
        // as read up to its present end.
        if (!fullVoices_ && !paused_ && s->CanRest(frame))
        {
            Rest(s);
            continue;
        }
        if (kept != i) playing_[kept] = playing_[i];
        ++kept;
    }
    if (kept != playing_.size())
        playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(kept), playing_.end());
}

} // namespace Engine
