/*
 * Locates the content folder on disk: a given folder is checked and made absolute, and without one
 * the search climbs from the folder of the running executable.
 */
#include "engine/data/ContentFolder.h"

#include "engine/data/BuildList.h"

#include <system_error>

namespace Engine
{

std::filesystem::path ContentFolder::Find(std::string_view given)
{
    std::error_code ec;
    if (!given.empty())
    {
        std::filesystem::path folder(given);
        // A wrong folder gives an empty path; it does not fall back to the search.
        return std::filesystem::is_directory(folder, ec) ? std::filesystem::absolute(folder, ec)
                                                         : std::filesystem::path();
    }
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return FindAbove(exe.parent_path());
}

std::filesystem::path ContentFolder::FindAbove(const std::filesystem::path& start)
{
    std::error_code ec;
    for (std::filesystem::path dir = start; !dir.empty(); dir = dir.parent_path())
    {
        if (std::filesystem::is_regular_file(dir / "content" / BuildList::kFile, ec)) return dir / "content";
        // The root is its own parent, so without this stop an absolute start would loop there
        // forever.
        if (dir == dir.parent_path()) break;
    }
    return {};
}

} // namespace Engine
