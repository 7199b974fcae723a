#pragma once
// A particle effect that emits nothing: it only keeps whether it plays. With `playOnAwake` it
// plays on each enable; disabling it or deactivating its object stops it. Play on a disabled
// system logs a warning and does nothing.

#include "engine/core/Component.h"

namespace Engine
{

class ParticleSystemRenderer;

class ParticleSystem : public Component
{
public:
    bool playOnAwake = true;

    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // The ParticleSystemRenderer on the same object, or null.
    ParticleSystemRenderer* renderer() const;

    template <class V> void Fields(V& v) { v("playOnAwake", playOnAwake); }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("Play", &ParticleSystem::Play);
        actions.Add("Stop", &ParticleSystem::Stop);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool playing_ = false;
};

} // namespace Engine
