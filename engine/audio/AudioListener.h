#pragma once
// The ears of a world. Sources are heard only while some listener is active-and-enabled; one is
// expected, and a second active one logs a warning. The listener's volume and pause are global to
// the world (kept by its AudioSystem): volume scales everything heard, pause holds every voice.

#include "engine/core/Component.h"

namespace Engine
{

class AudioListener : public Component
{
public:
    static float volume(World& world);
    static void SetVolume(World& world, float volume);
    static bool paused(World& world);
    static void SetPaused(World& world, bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
