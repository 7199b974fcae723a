#pragma once
// Switches the game's audio mixer between its gameplay and its pause snapshot.

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSnapshotRef.h"
#include "engine/core/Component.h"

#include <memory>

namespace Gameplay
{

class MixerManager : public Engine::Component
{
public:
    std::shared_ptr<Engine::AudioMixerSnapshot> m_GameplayMix;
    std::shared_ptr<Engine::AudioMixerSnapshot> m_PauseMix;
    float m_TransitionTime = 0.5f;

    template <class V> void Fields(V& v)
    {
        v("m_GameplayMix", authoredGameplayMix_);
        v("m_PauseMix", authoredPauseMix_);
        v("m_TransitionTime", m_TransitionTime);
    }
    // Authored snapshot references become the snapshots once the scene's objects exist.
    void OnFieldsApplied();

    void Start() override;
    // A scene change must not leave the pause mix on, also when this manager goes with the scene.
    void OnDestroy() override;

    // To the pause snapshot when paused, else to the gameplay one, over m_TransitionTime seconds.
    void SelectMixerSnapshot(bool isPaused);

private:
    Engine::AudioMixerSnapshotRef authoredGameplayMix_;
    Engine::AudioMixerSnapshotRef authoredPauseMix_;
};

} // namespace Gameplay
