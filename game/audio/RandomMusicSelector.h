#pragma once
// Gives an audio source a clip picked at random from a list when it starts; playback is left to
// the source. The clips are set from code: scene files cannot name clips yet.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>
#include <vector>

namespace Engine
{
class AudioClip;
}

namespace GameAudio
{

class RandomMusicSelector : public Engine::Component
{
public:
    Engine::Handle<Engine::AudioSource> m_AudioSource; // else the source on the same object
    std::vector<std::shared_ptr<Engine::AudioClip>> m_MusicTracks;

    template <class V> void Fields(V& v) { v("m_AudioSource", m_AudioSource); }

    void Start() override;
};

} // namespace GameAudio
