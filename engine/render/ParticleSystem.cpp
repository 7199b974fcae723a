/*
 * Switches a playing flag on and off along with the component's enabled state, drawing nothing
 * itself.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Engine
{

TOKIS_COMPONENT(ParticleSystem, "Engine.ParticleSystem", 0);

void ParticleSystem::Play()
{
    if (!IsActiveAndEnabled())
    {
        Log::Warning("Play on the particle system of '{0}' refused: it is disabled or its object inactive",
                     gameObject().name());
        return;
    }
    playing_ = true;
}

ParticleSystemRenderer* ParticleSystem::renderer() const
{
    return GetComponent<ParticleSystemRenderer>();
}

void ParticleSystem::OnEnable()
{
    // Play checks IsActiveAndEnabled, so the component must already count as enabled when this
    // runs, or the automatic start is refused with a warning.
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable()
{
    Stop();
}

} // namespace Engine
