/*
 * Binds four audio components by their own types, so each consumer can ask for just the one it
 * needs.
 */
#include "game/core/installers/AudioInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/audio/GameAudioManager.h"
#include "game/audio/MixerManager.h"
#include "game/audio/MusicManager.h"
#include "game/audio/UISounds.h"

namespace Installers
{

void AudioInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    // Each handle is bound on its own; one left unset does not stop the others.
    container.BindInstance<GameAudio::MusicManager>(musicManager);
    container.BindInstance<GameAudioManager>(gameAudioManager);
    container.BindInstance<GameAudio::UISounds>(uiSounds);
    container.BindInstance<Gameplay::MixerManager>(mixerManager);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::AudioInstaller, "Installers.AudioInstaller", 0);
