/*
 * Starts, stops and moves the voices of one source; the audio step in AudioSystem advances them
 * and drops the source once it has none. Play and PlayOneShot pass CanPlay and then StartVoice,
 * which stores the voice, queues the source and records the play. While a source rests, the time
 * stored in its main voice is stale, so code that replaces, ends or moves that voice calls Wake
 * first, while the voice still exists.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

TOKIS_COMPONENT(AudioSource, "Engine.AudioSource", 0);

void AudioSource::OnFieldsApplied()
{
    if (!authoredOutput_.empty()) outputAudioMixerGroup = authoredOutput_.Resolve();
    if (!authoredClip_.empty()) SetClip(authoredClip_.Shared());
}

AudioSource::~AudioSource()
{
    // The resting list holds plain pointers, so a source still in it must take itself out;
    // restSystem_ is set only while it rests.
    if (restSystem_) restSystem_->ForgetResting(this);
}

void AudioSource::WakeNow()
{
    restSystem_->Wake(this);
}

double AudioSource::RestingTime() const
{
    return restSystem_->RestingTime(*this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip)
{
    if (clip == clip_) return;
    // Waking replays the logged steps through main_ and its clip, so it has to come before the
    // reset.
    Wake();
    clip_ = std::move(clip);
    main_.reset();
}

bool AudioSource::CanPlay(const char* what, const AudioClip* clip) const
{
    if (!IsActiveAndEnabled())
    {
        Log::Warning(
            "{0} on the audio source of '{1}' refused: the source is disabled or its object inactive", what,
            gameObject().name());
        return false;
    }
    if (!clip)
    {
        Log::Warning("{0} on the audio source of '{1}' refused: no clip", what, gameObject().name());
        return false;
    }
    // Only a warning: the voice still starts, and Advance moves it by max(pitch, 0), so it stays
    // at its position until the pitch rises above 0.
    if (pitch < 0)
        Log::Warning(
            "The audio source of '{0}' has a negative pitch ({1}); it holds instead of playing backwards",
            gameObject().name(), pitch);
    return true;
}

void AudioSource::StartVoice(const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot)
{
    Wake();
    AudioSystem& audio = AudioSystem::For(world());
    if (outputAudioMixerGroup) audio.Attach(SharedAsset(&outputAudioMixerGroup->audioMixer()));
    Voice voice{clip, 0, world().frameCount()};
    if (oneShot)
        oneShots_.push_back(std::move(voice));
    else
        main_ = std::move(voice);
    // A new voice of either kind also releases the voices held by Pause.
    paused_ = false;
    audio.AddPlaying(this);
    audio.Record({world().frameCount(), world().clock().unscaledTime(), clip->name(), gameObject().name(),
                  GetHandle<AudioSource>(), EffectiveVolume(volumeScale), oneShot});
}

void AudioSource::Play()
{
    if (CanPlay("Play", clip_.get())) StartVoice(clip_, 1, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale)
{
    if (CanPlay("PlayOneShot", clip.get())) StartVoice(clip, volumeScale, true);
}

void AudioSource::Stop()
{
    Wake();
    main_.reset();
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause()
{
    Wake();
    if (HasVoices()) paused_ = true;
}

void AudioSource::UnPause()
{
    // No Wake is needed: Pause woke the source, and CanRest refuses a paused one.
    paused_ = false;
}

bool AudioSource::isPlaying() const
{
    return !paused_ && HasVoices();
}

void AudioSource::SetTime(double seconds)
{
    if (!main_)
    {
        Log::Warning("The audio source of '{0}' has no voice to move to {1} s", gameObject().name(), seconds);
        return;
    }
    // NaN fails both comparisons in std::clamp and would come out as the position.
    if (std::isnan(seconds)) seconds = 0;
    Wake();
    main_->time = std::clamp(seconds, 0.0, main_->clip->length());
}

float AudioSource::EffectiveVolume(float volumeScale) const
{
    // Written as !(x > 0) so that NaN gives silence as well as zero and negative scales; a scale
    // above 1 is not capped.
    if (mute || !(volumeScale > 0)) return 0;
    float v = std::clamp(volume, 0.0f, 1.0f) * volumeScale;
    if (outputAudioMixerGroup) v *= outputAudioMixerGroup->LinearVolume();
    AudioSystem& audio = AudioSystem::For(world());
    if (audio.ActiveListenerCount() == 0) return 0;
    return v * audio.listenerVolume();
}

void AudioSource::OnEnable()
{
    if (outputAudioMixerGroup)
        AudioSystem::For(world()).Attach(SharedAsset(&outputAudioMixerGroup->audioMixer()));
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    Stop();
}

} // namespace Engine
