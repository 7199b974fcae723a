/*
 * Looks up a scene's roots by exact name, skipping destroy-marked ones; the first match wins.
 */
#include "engine/core/Scene.h"

namespace Engine
{

GameObject* Scene::FindRoot(std::string_view name) const
{
    for (const auto& r : roots_)
        if (!r->IsDestroyMarked() && r->name() == name) return r.get();
    return nullptr;
}

} // namespace Engine
