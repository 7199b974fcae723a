#pragma once
// The installed scenes: content/build.json, an ordered list of scene names and their files
// (relative to the content folder). The first entry is the start scene.
//
//     {"scenes": [{"name": "SC_Splash", "file": "Scenes/SC_Splash.scene"}, ...]}

#include "engine/data/ContentProblem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Resources;

class BuildList
{
public:
    struct Entry
    {
        std::string name;
        std::string file;
        template <class V> void Fields(V& v)
        {
            v("name", name);
            v("file", file);
        }
    };

    static constexpr const char* kFile = "build.json";

    // Empty with problems added when the list is missing or malformed (no entries, an entry
    // without name or file, a name given twice).
    static std::optional<BuildList> Read(const Resources& resources, ContentProblems& problems);
    static std::optional<BuildList> Parse(std::string_view text, ContentProblems& problems);

    const std::vector<Entry>& scenes() const { return scenes_; }
    const Entry* Find(std::string_view name) const;
    const Entry& startScene() const { return scenes_.front(); }

private:
    std::vector<Entry> scenes_;
};

} // namespace Engine
