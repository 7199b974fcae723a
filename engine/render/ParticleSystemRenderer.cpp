/*
 * Registers the particle renderer under its authored type name.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/data/ComponentRegistry.h"

namespace Engine
{

TOKIS_COMPONENT(ParticleSystemRenderer, "Engine.ParticleSystemRenderer", 0);

} // namespace Engine
