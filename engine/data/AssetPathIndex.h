#pragma once
// The resources service's assets by their content path: an open-addressed table of the assets
// themselves, each found by its own path() and the path's hash, so a load hashes its path once,
// looks it up and enters a new asset without a node or a copy of the path.

#include "engine/data/Asset.h"
#include "engine/data/TextHash.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace Engine
{

class AssetPathIndex
{
public:
    static std::size_t Hash(std::string_view path) { return TextHash(path); }

    // The asset entered under `path` (whose Hash is `hash`), or null.
    Asset* Find(std::string_view path, std::size_t hash) const;
    Asset* Find(std::string_view path) const { return Find(path, Hash(path)); }
    // Enters `asset` under its path, in place of any asset entered under the same path.
    void Enter(Asset* asset) { Enter(asset, Hash(asset->path())); }
    void Enter(Asset* asset, std::size_t hash); // `hash`: Hash(asset->path()), known already
    // Takes out the entry for `path` (only when it is `asset`, if one is given).
    void Erase(std::string_view path, const Asset* asset = nullptr);
    std::size_t size() const { return count_; }

private:
    struct Slot
    {
        std::size_t hash = 0;
        Asset* asset = nullptr; // null: free
    };
    std::size_t SlotOf(std::string_view path,
                       std::size_t hash) const; // its slot, or the free one ending its run
    void Grow();

    std::vector<Slot> slots_; // a power of two long, at most half full
    std::size_t count_ = 0;
};

} // namespace Engine
