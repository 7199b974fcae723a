/*
 * Plays a button's enter or exit clip through PlayOnce, which both entry points call with their
 * own clip and pitch range. A missing clip or source is logged as information and nothing plays.
 */
#include "game/audio/PlayButtonAnimationSound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"

namespace GameAudio
{

void PlayButtonAnimationSound::PlayIntroSoundForButton()
{
    PlayOnce(m_Enter, "Enter", m_EnterPitchVariation);
}

void PlayButtonAnimationSound::PlayExitSoundForButton()
{
    PlayOnce(m_Exit, "Exit", m_ExitPitchVariation);
}

void PlayButtonAnimationSound::PlayOnce(const Engine::AssetRef<Engine::AudioClip>& clip, const char* which,
                                        float variation)
{
    std::shared_ptr<Engine::AudioClip> sound = clip.Shared();
    if (!sound)
    {
        Engine::Log::Info("'{0}' has no '{1}' clip for its button animation", gameObject().name(), which);
        return;
    }
    // The source on this object is looked up only when the handle yields none, and is kept for
    // later calls.
    if (!m_AudioSource.Get()) m_AudioSource = GetComponent<Engine::AudioSource>();
    Engine::AudioSource* source = m_AudioSource.Get();
    if (!source)
    {
        Engine::Log::Info("'{0}' has no audio source for its button animation", gameObject().name());
        return;
    }
    // A variation of 0.1 draws a pitch from 1 to 1.1, and the default of 0 leaves it at 1. The
    // value stays on the source after the sound ends.
    source->pitch = 1 + Engine::Random::Shared().Range(0.0f, variation);
    source->PlayOneShot(sound);
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::PlayButtonAnimationSound, "GameAudio.PlayButtonAnimationSound", 0);
