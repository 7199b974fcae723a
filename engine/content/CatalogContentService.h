#pragma once
// The downloadable-content service over a catalogue (ContentCatalog.h) at an origin URL (file://
// for a local folder, http(s):// for a server). Bundles are fetched through the world's Http
// service, checked against the catalogue's size and SHA-256 before any byte is used, kept in a
// cache folder (written atomically, so a killed run leaves the old file or the whole new one).
// Label downloads stop there; scene and asset loads then read their bundles back from the cache,
// check them again and mount them into the world's Resources, so only what is used is in memory. A cached
// bundle that checks is not fetched again; one that does not is removed and fetched anew.
//
// A bundle is the gzip of a JSON object {"files": {"<content path>": "<text>", ...}}; a path that
// would leave the content folder is refused and the bundle with it.
//
// The catalogue is read by InitializeAsync, or on the first request that needs it. While the
// network is not reachable requests fail as offline, except those served wholly from the cache.

#include "engine/content/ContentCatalog.h"
#include "engine/content/IContentService.h"
#include "engine/platform/IFileSystem.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace Engine
{

class HttpOperation;
class World;

class CatalogContentService : public IContentService
{
public:
    static constexpr const char* kOfflineError =
        "the content service is offline: the network is not reachable";

    explicit CatalogContentService(World& world);
    ~CatalogContentService() override;

    // The catalogue's URL; bundles are found beside it.
    void SetCatalogUrl(std::string url);
    const std::string& catalogUrl() const { return catalogUrl_; }
    // Defaults to "ContentCache" under the application's persistent data folder.
    void SetCacheFolder(std::filesystem::path folder)
    {
        cacheFolder_ = std::move(folder);
        swept_ = false;
    }
    const std::filesystem::path& cacheFolder();
    void SetFileSystem(std::shared_ptr<IFileSystem> files) { files_ = std::move(files); }

    std::shared_ptr<AsyncOperation> InitializeAsync() override;
    std::shared_ptr<ContentAssetOperation> LoadAssetAsync(const std::string& key) override;
    std::shared_ptr<ContentOperation> DownloadDependenciesAsync(const std::string& label) override;
    std::shared_ptr<ContentOperation> LoadSceneAsync(const std::string& address,
                                                     LoadSceneMode mode = LoadSceneMode::Single,
                                                     bool activateOnLoad = true, int priority = 100) override;

    const ContentCatalog* catalog() const { return catalog_ ? &*catalog_ : nullptr; }
    bool IsMounted(const std::string& bundle) const { return mounted_.count(bundle) > 0; }

private:
    struct Fetch;
    using Then = std::function<void(const std::string& error)>;
    // Bytes of cached bundles that were read and checked, by bundle.
    using CheckedBundles = std::map<std::string, Bytes>;

    bool Offline() const;
    void TakeCatalog(ContentCatalog catalog);
    void WhenReady(Then then);
    // Fetches (or takes from the cache) and mounts the bundles; `then` gets the first error.
    // With `mount`, the bundles are then read back from the cache, checked and mounted.
    void Ensure(const std::vector<std::string>& bundles, const std::shared_ptr<ContentOperation>& op,
                bool mount, Then then);
    // `checked`, when given, gets the bytes of a cached bundle read and checked here.
    std::shared_ptr<Fetch> EnsureOne(const std::string& bundle, CheckedBundles* checked = nullptr);
    void Received(const std::shared_ptr<Fetch>& fetch, HttpOperation& http);
    // With `mount`, a bundle found in `checked` is mounted from those bytes without reading or
    // checking it again; without, the bytes read and checked are put in `checked`.
    bool TryCache(const std::string& bundle, bool mount, CheckedBundles* checked = nullptr);
    std::string Mount(const std::string& bundle, const Bytes& bytes);
    std::string Check(const std::string& bundle, const Bytes& bytes) const;
    std::string BundleUrl(const std::string& file) const;
    void Track(const std::shared_ptr<ContentOperation>& op, std::vector<std::shared_ptr<Fetch>> fetches);
    void Tick();
    void Settle(const std::shared_ptr<AsyncOperation>& op, std::string error);

    World& world_;
    std::string catalogUrl_;
    std::filesystem::path cacheFolder_;
    std::shared_ptr<IFileSystem> files_;
    std::optional<ContentCatalog> catalog_;
    std::shared_ptr<AsyncOperation> initializing_;
    std::set<std::string> mounted_;
    std::set<std::string> verified_; // in the cache and checked, this run
    std::map<std::string, std::shared_ptr<Fetch>> fetching_;
    struct Tracked
    {
        std::weak_ptr<ContentOperation> op;
        std::vector<std::shared_ptr<Fetch>> fetches;
    };
    std::vector<Tracked> tracked_;
    bool tickScheduled_ = false;
    bool swept_ = false;
    std::string lastCacheProblem_; // of the last TryCache that refused a file
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Engine
