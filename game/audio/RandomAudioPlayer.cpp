/*
 * Plays a randomly drawn clip each time the component is enabled, and goes on doing so when
 * looping is on. Awake finds the source, OnEnable starts the PlayAudioClip routine, and Start
 * comes later and reports a missing source or mixer group. A looping round waits and then starts
 * the routine afresh.
 */
#include "game/audio/RandomAudioPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"

namespace GameAudio
{

void RandomAudioPlayer::Awake()
{
    if (!m_As.Get()) m_As = GetComponent<Engine::AudioSource>();
}

void RandomAudioPlayer::OnEnable()
{
    StartRoutine(PlayAudioClip());
}

void RandomAudioPlayer::Start()
{
    Engine::AudioSource* source = m_As.Get();
    if (!source)
    {
        Engine::Log::Error("RandomAudioPlayer on '{0}' has no audio source", gameObject().name());
        return;
    }
    if (!source->outputAudioMixerGroup)
        Engine::Log::Error("The audio source of '{0}' has no mixer output group", gameObject().name());
    m_StereoPan = source->panStereo;
}

Engine::Routine RandomAudioPlayer::PlayAudioClip()
{
    Engine::AudioSource* source = m_As.Get();
    if (!source || m_SoundsToPlay.empty())
    {
        Engine::Log::Error("RandomAudioPlayer on '{0}' has {1} to play", gameObject().name(),
                           source ? "no clip" : "no audio source");
        co_return;
    }
    Engine::Random& random = Engine::Random::Shared();
    // The upper bound is exclusive, so 3 clips give 0, 1 or 2. The empty list was turned away
    // above.
    const auto pick = random.Range(0, static_cast<int>(m_SoundsToPlay.size()));
    std::shared_ptr<Engine::AudioClip> clip = m_SoundsToPlay[static_cast<std::size_t>(pick)].Shared();
    // An empty entry ends the round without starting another, so a looping player stays quiet
    // until it is enabled again.
    if (!clip)
    {
        Engine::Log::Error("RandomAudioPlayer on '{0}' has an empty clip entry", gameObject().name());
        co_return;
    }
    // The variance only lowers the volume: a maximum of 1 with a variance of 0.2 draws from 0.8 to
    // 1. Pitch and pan spread both ways, so a pitch variance of 0.1 gives 0.9 to 1.1.
    source->volume = random.Range(m_MaxVolume - m_VolumeVariance, m_MaxVolume);
    source->pitch = random.Range(1 - m_PitchVariance, 1 + m_PitchVariance);
    source->panStereo = random.Range(m_StereoPan - m_PositionVariance, m_StereoPan + m_PositionVariance);
    source->SetClip(clip);
    source->Play();
    if (!m_IsLoopable)
    {
        co_await Engine::WaitFrame();
        co_return;
    }
    const float delay = random.Range(m_MinDelayTime, m_MaxDelayTime);
    // The wait counts from the start of the clip, so a random delay shorter than the clip begins
    // the next one before this one is over.
    co_await Engine::WaitSeconds(m_UseClipsLength ? clip->length() : delay);
    StartRoutine(PlayAudioClip());
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::RandomAudioPlayer, "GameAudio.RandomAudioPlayer", 0);
