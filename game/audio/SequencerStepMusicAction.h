#pragma once
// A sequencer step that drives the music manager (play, stop or set the volume) and completes at
// once, without waiting for a fade.

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"
#include "game/gameplay/SequencerStep.h"

#include <cstdint>
#include <memory>

namespace GameAudio
{
class MusicManager;
}

namespace Utility
{

class SequencerStepMusicAction : public SequencerStep
{
public:
    enum class MusicAction : std::int32_t
    {
        none = 0,
        play = 1,
        stop = 2,
        setVolume = 3
    };

    MusicAction action = MusicAction::none;
    std::shared_ptr<Engine::AudioClip> targetClip;
    float targetVolume = 1;
    float fadeOutDuration = 0.3f;
    bool isMenuMusic = false;
    Engine::Handle<GameAudio::MusicManager> musicManager;

    template <class V> void Fields(V& v)
    {
        v("action", action);
        v("targetClip", authoredClip_);
        v("targetVolume", targetVolume);
        v("fadeOutDuration", fadeOutDuration);
        v("isMenuMusic", isMenuMusic);
    }
    // The authored clip file becomes the clip once the scene's objects exist.
    void OnFieldsApplied()
    {
        if (!authoredClip_.empty()) targetClip = authoredClip_.Shared();
    }
    template <class I> void InjectFields(I& in) { in.Required("musicManager", musicManager); }

    void DoStepActions() override;

private:
    Engine::AssetRef<Engine::AudioClip> authoredClip_;
};

} // namespace Utility
