#pragma once
// What the UI knows of the sprites it names: their pixel size (for native sizes and preferred
// sizes) and, where hit tests need it, their alpha. Filled by the resource loader, or by tests to
// make sprites with transparent holes.

#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace Engine
{

class World;

struct SpriteInfo
{
    Vec2 size;
    // Alpha at a point of the sprite, (0, 0) its lower-left and (1, 1) its upper-right corner.
    // Empty: opaque everywhere.
    std::function<float(Vec2 uv)> alpha;
};

class SpriteTable
{
public:
    static SpriteTable& For(World& world);

    // Replaces any earlier entry of that name.
    void Add(const std::string& name, SpriteInfo info) { sprites_[name] = std::move(info); }
    // Null for a sprite the table does not know.
    const SpriteInfo* Find(const std::string& name) const;

private:
    std::unordered_map<std::string, SpriteInfo> sprites_;
};

} // namespace Engine
