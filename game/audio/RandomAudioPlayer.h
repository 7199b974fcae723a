#pragma once
// Ambient sound: a clip picked at random from a list, at a random volume, pitch and stereo
// position, once or over and over (back to back, or a random delay after each start). It finds
// its own object's source when none is authored, already when it wakes: the first enable plays
// before the start step.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/data/AssetRef.h"

#include <vector>

namespace Engine
{
class AudioClip;
class AudioSource;
} // namespace Engine

namespace GameAudio
{

class RandomAudioPlayer : public Engine::Component
{
public:
    std::vector<Engine::AssetRef<Engine::AudioClip>> m_SoundsToPlay;
    Engine::Handle<Engine::AudioSource> m_As;
    float m_MinDelayTime = 0;
    float m_MaxDelayTime = 0;
    float m_MaxVolume = 1;
    float m_StereoPan = 0;
    bool m_IsLoopable = false;
    bool m_UseClipsLength = false;
    float m_VolumeVariance = 0;
    float m_PitchVariance = 0;
    float m_PositionVariance = 0;

    template <class V> void Fields(V& v)
    {
        v("m_SoundsToPlay", m_SoundsToPlay);
        v("m_As", m_As);
        v("m_MinDelayTime", m_MinDelayTime);
        v("m_MaxDelayTime", m_MaxDelayTime);
        v("m_MaxVolume", m_MaxVolume);
        v("m_StereoPan", m_StereoPan);
        v("m_IsLoopable", m_IsLoopable);
        v("m_UseClipsLength", m_UseClipsLength);
        v("m_VolumeVariance", m_VolumeVariance);
        v("m_PitchVariance", m_PitchVariance);
        v("m_PositionVariance", m_PositionVariance);
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override { StopAllRoutines(); }

private:
    Engine::Routine PlayAudioClip();
};

} // namespace GameAudio
