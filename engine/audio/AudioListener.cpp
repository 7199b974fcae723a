/*
 * Passes the world's listener volume and pause through to its AudioSystem, and adds or removes
 * each listener there as it is enabled or disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

namespace Engine
{

TOKIS_COMPONENT(AudioListener, "Engine.AudioListener", 0);

float AudioListener::volume(World& world)
{
    return AudioSystem::For(world).listenerVolume();
}

void AudioListener::SetVolume(World& world, float volume)
{
    AudioSystem::For(world).SetListenerVolume(volume);
}

bool AudioListener::paused(World& world)
{
    return AudioSystem::For(world).paused();
}

void AudioListener::SetPaused(World& world, bool paused)
{
    AudioSystem::For(world).SetPaused(paused);
}

void AudioListener::OnEnable()
{
    AudioSystem& audio = AudioSystem::For(world());
    audio.AddListener(this);
    // Read after the add, so this listener counts too: a second one gives 2 and warns, but it
    // stays added.
    if (int count = audio.ActiveListenerCount(); count > 1)
        Log::Warning("There are {0} active audio listeners (the newest on '{1}'); there should be one", count,
                     gameObject().name());
}

void AudioListener::OnDisable()
{
    AudioSystem::For(world()).RemoveListener(this);
}

} // namespace Engine
