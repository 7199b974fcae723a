#pragma once
// The downloadable-content catalogue ("catalog.json"), read strictly:
//   {"bundles": {"<name>": {"file": "bundles/act2_scenes.bundle", "size": 1234, "sha256": "<hex>",
//                           "dependencies": ["<bundle>", ...]}, ...},
//    "labels":  {"Act2_Scenes": ["<bundle>", ...], ...},
//    "assets":  {"ProgressionData": {"bundle": "<bundle>", "file": "<content path in the bundle>"}},
//    "scenes":  {"<address>": {"bundle": "<bundle>", "file": "<content path in the bundle>"}}}
// Bundle files are relative to the catalogue, so the origin is wherever the catalogue is; a file
// that is absolute, has a scheme or climbs out with ".." is refused, as is a bundle name that could
// not be a plain file name in the cache. Every problem throws ContentCatalogError naming the entry.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class ContentCatalogError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ContentCatalog
{
    struct Bundle
    {
        std::string file;
        std::uint64_t size = 0;
        std::string sha256;
        std::vector<std::string> dependencies;
    };
    struct Location
    {
        std::string bundle;
        std::string file;
    };

    std::map<std::string, Bundle> bundles;
    std::map<std::string, std::vector<std::string>> labels;
    std::map<std::string, Location> assets;
    std::map<std::string, Location> scenes;

    static ContentCatalog Parse(std::string_view text);

    // The bundles and everything they depend on, each once, dependencies first.
    std::vector<std::string> Closure(const std::vector<std::string>& roots) const;

    // A relative path that stays inside its base: no root, no scheme, no "..", no backslash.
    static bool IsContainedPath(std::string_view path);
};

} // namespace Engine
