/*
 * Reaches the sprite table through the world's services and looks entries up in place, without
 * copying them.
 */
#include "engine/ui/SpriteTable.h"

#include "engine/core/World.h"

namespace Engine
{

SpriteTable& SpriteTable::For(World& world)
{
    return world.Service<SpriteTable>();
}

const SpriteInfo* SpriteTable::Find(const std::string& name) const
{
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

} // namespace Engine
