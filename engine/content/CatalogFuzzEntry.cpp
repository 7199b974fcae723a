/*
 * Turns broken guarantees of the parsed catalogue into aborts, which a fuzzer can see. The walks
 * sit outside the try, so an exception from them is not mistaken for refused input.
 */
#include "engine/content/CatalogFuzzEntry.h"

#include "engine/content/ContentCatalog.h"

#include <cstdlib>
#include <string_view>

namespace Engine
{

int ReadCatalogForFuzz(const std::uint8_t* data, std::size_t size)
{
    ContentCatalog catalog;
    try
    {
        catalog = ContentCatalog::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    catch (const ContentCatalogError&)
    {
        return 0; // refused with its message: what bad input should get
    }
    auto contained = [](const std::string& path)
    {
        if (!ContentCatalog::IsContainedPath(path) || path.find("..") == 0) std::abort();
    };
    for (const auto& [name, bundle] : catalog.bundles)
        contained(bundle.file);
    // A closure naming each bundle once can't outgrow the catalogue: with 3 bundles, 4 entries
    // would mean a repeat.
    for (const auto& [label, bundles] : catalog.labels)
        if (catalog.Closure(bundles).size() > catalog.bundles.size()) std::abort();
    for (const auto& [key, where] : catalog.assets)
        contained(where.file);
    for (const auto& [address, where] : catalog.scenes)
    {
        contained(where.file);
        catalog.Closure({where.bundle});
    }
    return 0;
}

} // namespace Engine
