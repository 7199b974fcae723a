#pragma once
// The enter and exit sounds of an animated button, called by its animation: each plays once over
// whatever the source plays, a little higher at random.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"

namespace Engine
{
class AudioClip;
class AudioSource;
} // namespace Engine

namespace GameAudio
{

class PlayButtonAnimationSound : public Engine::Component
{
public:
    Engine::AssetRef<Engine::AudioClip> m_Enter;
    Engine::AssetRef<Engine::AudioClip> m_Exit;
    Engine::Handle<Engine::AudioSource> m_AudioSource;
    float m_EnterPitchVariation = 0;
    float m_ExitPitchVariation = 0;

    template <class V> void Fields(V& v)
    {
        v("m_Enter", m_Enter);
        v("m_Exit", m_Exit);
        v("m_AudioSource", m_AudioSource);
        v("m_EnterPitchVariation", m_EnterPitchVariation);
        v("m_ExitPitchVariation", m_ExitPitchVariation);
    }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("PlayIntroSoundForButton", &PlayButtonAnimationSound::PlayIntroSoundForButton);
        actions.Add("PlayExitSoundForButton", &PlayButtonAnimationSound::PlayExitSoundForButton);
    }

    void PlayIntroSoundForButton();
    void PlayExitSoundForButton();

private:
    void PlayOnce(const Engine::AssetRef<Engine::AudioClip>& clip, const char* which, float variation);
};

} // namespace GameAudio
