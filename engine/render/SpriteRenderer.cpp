/*
 * Registers the sprite renderer under its authored type name.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/data/ComponentRegistry.h"

namespace Engine
{

TOKIS_COMPONENT(SpriteRenderer, "Engine.SpriteRenderer", 0);

} // namespace Engine
