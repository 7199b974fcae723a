#include "engine/render/PostProcessVolume.h"

#include "engine/core/World.h"
#include "engine/render/PostProcessProfile.h"

namespace Engine
{

std::shared_ptr<PostProcessProfile> PostProcessVolume::Effective(const World& world)
{
    const PostProcessVolume* best = nullptr;
    for (const PostProcessVolume* v : world.FindAllActive<PostProcessVolume>())
        if (v->enabled() && v->profile && v->weight > 0 && (!best || v->priority > best->priority)) best = v;
    return best ? best->profile : nullptr;
}

} // namespace Engine
