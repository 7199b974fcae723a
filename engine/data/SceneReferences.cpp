#include "engine/data/SceneReferences.h"

namespace Engine
{

bool SceneReferences::Add(std::int64_t id, ReferenceTarget target, std::string* previous)
{
    auto [it, added] = ids_.try_emplace(id, std::move(target));
    if (!added && previous) *previous = Describe(it->second);
    return added;
}

std::string SceneReferences::Describe(const ReferenceTarget& target) const
{
    if (describe_) return describe_(target);
    return target.isObject ? "an object" : "a component";
}

const ReferenceTarget* SceneReferences::Find(std::int64_t id) const
{
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : &it->second;
}

} // namespace Engine
