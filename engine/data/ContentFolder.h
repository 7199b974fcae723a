#pragma once
// Where the content folder is: the folder given (a --content-dir option), or else the nearest
// "content" folder holding a build list, looking upwards from the executable's own folder (so a
// build tree inside the source tree finds the source's content/).

#include <filesystem>
#include <string_view>

namespace Engine
{

class ContentFolder
{
public:
    // Empty when none is found (or the given folder does not exist).
    static std::filesystem::path Find(std::string_view given = {});
    // The folder above `start` (or `start` itself) that holds content/build.json; empty if none.
    static std::filesystem::path FindAbove(const std::filesystem::path& start);
};

} // namespace Engine
