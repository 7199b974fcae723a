#pragma once
// Gives an audio source a clip picked at random from a list when it starts; playback is left to
// the source.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"

#include <memory>
#include <vector>

namespace GameAudio
{

class RandomMusicSelector : public Engine::Component
{
public:
    Engine::Handle<Engine::AudioSource> m_AudioSource; // else the source on the same object
    std::vector<std::shared_ptr<Engine::AudioClip>> m_MusicTracks;

    template <class V> void Fields(V& v)
    {
        v("m_AudioSource", m_AudioSource);
        v("m_MusicTracks", authoredTracks_);
    }
    // The authored clip files become the list once the scene's objects exist.
    void OnFieldsApplied();

    void Start() override;

private:
    std::vector<Engine::AssetRef<Engine::AudioClip>> authoredTracks_;
};

} // namespace GameAudio
