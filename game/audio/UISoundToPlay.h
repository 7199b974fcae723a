#pragma once
// One interface sound: each time its object is switched on it plays its clip once, after an
// initial delay and with a little pitch variation, then switches its object off again. The
// switch-off waits for the sound to end, so neither fast-forward nor a low pitch cuts it short.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/data/AssetRef.h"

#include <memory>

namespace Engine
{
class AudioClip;
class AudioSource;
} // namespace Engine

namespace GameAudio
{

class UISoundToPlay : public Engine::Component
{
public:
    Engine::Handle<Engine::AudioSource> m_AudioSource;
    Engine::AssetRef<Engine::AudioClip> m_AudioClip;
    float m_Pitchvariation = 0;
    float m_InitialDelay = 0;

    template <class V> void Fields(V& v)
    {
        v("m_AudioSource", m_AudioSource);
        v("m_AudioClip", m_AudioClip);
        v("m_Pitchvariation", m_Pitchvariation);
        v("m_InitialDelay", m_InitialDelay);
    }

    void OnEnable() override;
    void Start() override;

private:
    Engine::AudioSource* Source();
    Engine::Routine Play();
};

} // namespace GameAudio
