#include "game/audio/UISoundToPlay.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"

namespace GameAudio
{

Engine::AudioSource* UISoundToPlay::Source()
{
    // The enable that plays comes before the start step, so the source is found here too.
    if (!m_AudioSource.Get()) m_AudioSource = GetComponent<Engine::AudioSource>();
    return m_AudioSource.Get();
}

void UISoundToPlay::Start()
{
    Source();
    if (!m_AudioClip.Get()) Engine::Log::Info("The interface sound '{0}' has no clip", gameObject().name());
}

void UISoundToPlay::OnEnable()
{
    StartRoutine(Play());
}

Engine::Routine UISoundToPlay::Play()
{
    Engine::AudioSource* source = Source();
    const std::shared_ptr<Engine::AudioClip> clip = m_AudioClip.Shared();
    if (!source || !clip)
    {
        gameObject().SetActive(false);
        co_return;
    }
    source->pitch = Engine::Random::Shared().Range(1 - m_Pitchvariation, 1 + m_Pitchvariation);
    co_await Engine::WaitSeconds(m_InitialDelay);
    if (source->isPlaying()) source->Stop();
    source->PlayOneShot(clip);
    co_await Engine::WaitSeconds(clip->length());
    // Audio runs on unscaled time at the source's pitch: under fast-forward or a pitch below 1 the
    // clip is still sounding when its length of game time has passed.
    Engine::Handle<Engine::AudioSource> held(source);
    co_await Engine::WaitWhile([held] { return held.Get() && held.Get()->isPlaying(); });
    gameObject().SetActive(false);
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::UISoundToPlay, "GameAudio.UISoundToPlay", 0);
