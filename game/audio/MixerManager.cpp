/*
 * Moves a mixer to one of two snapshots, and back to the gameplay one when the component is
 * destroyed. OnFieldsApplied turns the authored references into snapshots, Start reports a missing
 * one, and SelectMixerSnapshot does the switch for callers and for OnDestroy alike.
 */
#include "game/audio/MixerManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

namespace Gameplay
{

void MixerManager::Start()
{
    if (!m_GameplayMix || !m_PauseMix)
        Engine::Log::Error("MixerManager on '{0}': one or more mixer snapshots need to be assigned",
                           gameObject().name());
}

void MixerManager::OnDestroy()
{
    // Without a gameplay snapshot the call would only log an error, and while the world quits no
    // new transition is started.
    if (m_GameplayMix && !world().quitting()) SelectMixerSnapshot(false);
}

void MixerManager::SelectMixerSnapshot(bool isPaused)
{
    const std::shared_ptr<Engine::AudioMixerSnapshot>& snapshot = isPaused ? m_PauseMix : m_GameplayMix;
    if (!snapshot)
    {
        Engine::Log::Error("MixerManager on '{0}': no {1} snapshot to select", gameObject().name(),
                           isPaused ? "m_PauseMix" : "m_GameplayMix");
        return;
    }
    // Transitions advance on the clock of the world the mixer is attached to.
    Engine::AudioSystem::For(world()).Attach(
        std::static_pointer_cast<Engine::AudioMixer>(snapshot->audioMixer().shared_from_this()));
    snapshot->TransitionTo(m_TransitionTime);
}

void MixerManager::OnFieldsApplied()
{
    // An empty reference leaves the snapshot alone, so one assigned from code isn't replaced.
    if (!authoredGameplayMix_.empty()) m_GameplayMix = authoredGameplayMix_.Resolve();
    if (!authoredPauseMix_.empty()) m_PauseMix = authoredPauseMix_.Resolve();
}

} // namespace Gameplay

TOKIS_COMPONENT(Gameplay::MixerManager, "Gameplay.MixerManager", 0);
