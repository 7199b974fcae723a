/*
 * Registers the profile asset under its authored type name.
 */
#include "engine/render/PostProcessProfile.h"

#include "engine/data/AssetTypeRegistry.h"

namespace Engine
{

TOKIS_ASSET(PostProcessProfile, "Engine.PostProcessProfile");

} // namespace Engine
