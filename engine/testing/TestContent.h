#pragma once
// Test support: a content folder in a temporary directory, with a world whose Resources service
// reads from it.

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/platform/TestFolder.h"

#include <fstream>
#include <string>

namespace Engine::Testing
{

class TestContent
{
public:
    explicit TestContent(World& world) : world_(world)
    {
        world.Service<Resources>().SetContentRoot(folder_.Path());
    }

    // Writes `text` to `path` (relative to the content folder), making folders as needed.
    void Write(const std::string& path, const std::string& text) const
    {
        std::filesystem::path full = folder_ / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    const std::filesystem::path& root() const { return folder_.Path(); }
    Resources& resources() const { return world_.Service<Resources>(); }

private:
    World& world_;
    TestFolder folder_;
};

} // namespace Engine::Testing
