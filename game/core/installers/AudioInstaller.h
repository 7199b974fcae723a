#pragma once
// Binds the scene's music manager, sound switch, interface sounds and mixer manager for injection.

#include "engine/core/Handle.h"
#include "engine/di/MonoInstaller.h"

class GameAudioManager;
namespace GameAudio
{
class MusicManager;
class UISounds;
} // namespace GameAudio
namespace Gameplay
{
class MixerManager;
}

namespace Installers
{

class AudioInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<GameAudio::MusicManager> musicManager;
    Engine::Handle<GameAudioManager> gameAudioManager;
    Engine::Handle<GameAudio::UISounds> uiSounds;
    Engine::Handle<Gameplay::MixerManager> mixerManager;

    template <class V> void Fields(V& v)
    {
        v("musicManager", musicManager);
        v("gameAudioManager", gameAudioManager);
        v("uiSounds", uiSounds);
        v("mixerManager", mixerManager);
    }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
