/*
 * Turns the authored profile reference into the live pointer and picks the winning volume of a
 * world by one pass over its volumes.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/PostProcessProfile.h"

namespace Engine
{

TOKIS_COMPONENT(PostProcessVolume, "Engine.PostProcessVolume", 0);

void PostProcessVolume::OnFieldsApplied()
{
    // An empty reference leaves a profile set from code in place.
    if (!authoredProfile_.empty()) profile = authoredProfile_.Shared();
}

std::shared_ptr<PostProcessProfile> PostProcessVolume::Effective(const World& world)
{
    const PostProcessVolume* best = nullptr;
    // The strict comparison keeps the earlier volume on equal priorities.
    for (const PostProcessVolume* v : world.FindAllActive<PostProcessVolume>())
        if (v->enabled() && v->profile && v->weight > 0 && (!best || v->priority > best->priority)) best = v;
    return best ? best->profile : nullptr;
}

} // namespace Engine
