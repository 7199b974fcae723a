/*
 * Serves assets and scenes from bundles named in a catalogue, which is downloaded or taken from
 * the disk cache. Downloads and loads wait for the catalogue in WhenReady, widen their request to
 * a closure of bundles and pass it to Ensure, which checks the cache, fetches what is lacking and,
 * for loads, mounts the result into Resources. Requests share state: verified_ names bundles whose
 * cached bytes passed Check, mounted_ those handed to Resources, and fetching_ the running
 * transfers that later requests join. Errors travel as strings, where an empty one means success.
 */
#include "engine/content/CatalogContentService.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Digest.h"
#include "engine/platform/DiskFileSystem.h"
#include "engine/platform/GzipStream.h"
#include "engine/platform/Http.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine
{

namespace
{
constexpr const char* kCachedCatalog = "catalog.json";
// A bundle transfer fails when nothing arrives for this long, however long the whole one takes.
constexpr long kStallSeconds = 15;

std::string Text(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}
} // namespace

// One bundle's transfer, shared by the requests that need it. Those that come while it runs add
// themselves to waiters; Received sets error and done, then calls them. An offline attempt is made
// already done, with no http.
struct CatalogContentService::Fetch
{
    std::string bundle;
    std::uint64_t size = 0;
    std::shared_ptr<HttpOperation> http; // null when it did not go to the network
    bool done = false;
    std::string error;
    std::vector<Then> waiters;

    std::uint64_t Downloaded() const
    {
        if (!http) return 0;
        // A finished transfer reports the catalogue's size, and a running or failed one no more
        // than that: with a size of 100, a count of 120 bytes is shown as 100, so progress cannot
        // pass its total.
        if (done && error.empty()) return size;
        return std::min(http->downloadedBytes(), size);
    }
};

CatalogContentService::CatalogContentService(World& world)
    : world_(world), files_(std::make_shared<DiskFileSystem>())
{
}

void CatalogContentService::TakeCatalog(ContentCatalog catalog)
{
    catalog_ = std::move(catalog);
    // Only now, so a world that never reads a catalogue keeps whatever resolver it has.
    std::weak_ptr<bool> alive = alive_;
    world_.Service<SceneManager>().SetAddressResolver(
        [this, alive](std::string_view address) -> std::optional<std::string>
        {
            SceneManager& scenes = world_.Service<SceneManager>();
            if (alive.expired()) return scenes.ResolveInstalledAddress(address);
            // Decided at each lookup, not when the catalogue arrives: an address leads to its
            // bundle's file once Mount has entered the bundle in mounted_. Until then even a
            // catalogued address resolves as an installed one.
            auto it = catalog_->scenes.find(std::string(address));
            if (it == catalog_->scenes.end() || !mounted_.count(it->second.bundle))
                return scenes.ResolveInstalledAddress(address);
            return it->second.file;
        });
}

CatalogContentService::~CatalogContentService() = default;

// BundleUrl builds on this address too. Once a catalogue is held, a new URL does not cause it to
// be read again, but it does change where bundles are fetched from.
void CatalogContentService::SetCatalogUrl(std::string url)
{
    catalogUrl_ = std::move(url);
}

// The path is settled on first use, and so is the sweep of leftovers. As the code here reaches the
// cache through this method, the sweep comes before this service's own first write and cannot
// remove a file it is still writing.
const std::filesystem::path& CatalogContentService::cacheFolder()
{
    if (cacheFolder_.empty())
        cacheFolder_ = world_.Service<Application>().PersistentDataPath() / "ContentCache";
    if (!swept_)
    {
        // Temporary files of writes that a killed run never finished.
        swept_ = true;
        // The flag is already set, so a sweep that fails is logged once and not tried again at
        // each call.
        try
        {
            if (files_->DirectoryExists(cacheFolder_))
                for (const std::string& name : files_->List(cacheFolder_, "*.tmp-*"))
                    files_->Delete(cacheFolder_ / name);
        }
        catch (const FileSystemError& e)
        {
            Log::Warning("Content: {0}", e.what());
        }
    }
    return cacheFolder_;
}

bool CatalogContentService::Offline() const
{
    return world_.Service<Application>().InternetReachability() == NetworkReachability::NotReachable;
}

// Completes the operation from the main thread's queue instead of inside the call, so a caller
// that has only just received it can still attach its callbacks first.
void CatalogContentService::Settle(const std::shared_ptr<AsyncOperation>& op, std::string error)
{
    world_.mainThread().Post(
        [op, error = std::move(error)]
        {
            // InitializeAsync passes a plain operation without download counts, hence the cast.
            // The counts are filled before Complete, so callbacks see the full amount.
            if (auto* content = dynamic_cast<ContentOperation*>(op.get()); content && error.empty())
            {
                DownloadStatus s = content->GetDownloadStatus();
                content->SetDownloaded(s.totalBytes, s.totalBytes);
            }
            op->Complete(error.empty(), error);
        });
}

// Joins a start that is still running, and settles at once when a catalogue is held. After a
// failure the finished operation is not reused, so the next call tries again.
std::shared_ptr<AsyncOperation> CatalogContentService::InitializeAsync()
{
    if (initializing_ && !initializing_->IsDone()) return initializing_;
    auto op = AsyncOperation::Create();
    if (catalog_)
    {
        Settle(op, {});
        return op;
    }
    // Appends its reason to the error it is given, so the final message tells both why the network
    // was not used and why the cache did not help.
    auto fromCache = [this](std::string& error)
    {
        try
        {
            TakeCatalog(ContentCatalog::Parse(Text(files_->ReadAll(cacheFolder() / kCachedCatalog))));
            return true;
        }
        catch (const std::exception& e)
        {
            error += fmt::format(" (no usable cached catalogue: {0})", e.what());
            return false;
        }
    };
    // Comes before the URL test, so an offline start from the cache works even when no URL is set.
    if (Offline())
    {
        std::string error = kOfflineError;
        // The condition runs first, so the text passed on failure already includes what fromCache
        // added.
        Settle(op, fromCache(error) ? std::string() : error);
        return op;
    }
    if (catalogUrl_.empty())
    {
        Settle(op, "the content service has no origin: no catalogue URL is set");
        return op;
    }
    initializing_ = op;
    HttpRequest request;
    request.url = catalogUrl_;
    request.allowFile = true;
    auto http = world_.Service<Http>().Send(request);
    std::weak_ptr<bool> alive = alive_;
    http->OnCompleted(
        [this, alive, op, fromCache](AsyncOperation& done)
        {
            if (alive.expired()) return;
            auto& h = static_cast<HttpOperation&>(done);
            std::string error;
            if (h.Status() != OperationStatus::Succeeded)
            {
                error =
                    fmt::format("the content catalogue at '{0}' was not read: {1}", catalogUrl_, h.Error());
                // A dropped network falls back on the catalogue of the last good start.
                if (h.result() != HttpResult::ConnectionError || !fromCache(error))
                {
                    // Reached directly when the failure was not a connection error, and after a
                    // connection error only when the cached catalogue failed as well.
                    op->Complete(false, error);
                    return;
                }
            }
            else
                try
                {
                    std::string text = h.text();
                    // Parsed before anything is written: a bad catalogue throws here and leaves
                    // the cached good one as it was.
                    TakeCatalog(ContentCatalog::Parse(text));
                    try
                    {
                        // A failed write is only a warning, as the catalogue is already in use;
                        // what is lost is the fallback for a later start.
                        files_->CreateDirectory(cacheFolder());
                        files_->WriteAll(cacheFolder() / kCachedCatalog, h.body());
                    }
                    catch (const FileSystemError& e)
                    {
                        Log::Warning("Content: the catalogue was not cached: {0}", e.what());
                    }
                }
                catch (const ContentCatalogError& e)
                {
                    op->Complete(false, fmt::format("{0} (at '{1}')", e.what(), catalogUrl_));
                    return;
                }
            op->Complete(true);
        });
    return op;
}

// Runs the callback within this call when the catalogue is held, otherwise when the start ends.
// Requests made during a download of the catalogue share the one operation.
void CatalogContentService::WhenReady(Then then)
{
    if (catalog_)
    {
        then({});
        return;
    }
    InitializeAsync()->OnCompleted(
        [then](AsyncOperation& o)
        { then(o.Status() == OperationStatus::Succeeded ? std::string() : o.Error()); });
}

std::string CatalogContentService::BundleUrl(const std::string& file) const
{
    // Bundle files lie beside the catalogue: with 'a/b/catalog.json', the file 'x.bundle' becomes
    // 'a/b/x.bundle'. A URL without a slash gives the bare file name.
    auto slash = catalogUrl_.rfind('/');
    return (slash == std::string::npos ? std::string() : catalogUrl_.substr(0, slash + 1)) + file;
}

// Works on the bytes as transferred, still compressed. The size goes first because it costs
// nothing and names a cut-off file more clearly than a digest mismatch would.
std::string CatalogContentService::Check(const std::string& bundle, const Bytes& bytes) const
{
    const ContentCatalog::Bundle& entry = catalog_->bundles.at(bundle);
    if (bytes.size() != entry.size)
        return fmt::format("bundle '{0}' is {1} bytes where the catalogue says {2}", bundle, bytes.size(),
                           entry.size);
    if (ToHex(Sha256(bytes)) != entry.sha256)
        return fmt::format("bundle '{0}' does not match its SHA-256 digest", bundle);
    return {};
}

// A bundle is gzipped JSON whose "files" object maps paths to text. Nothing reaches Resources
// until the whole object has been read, so a bad entry leaves no half-mounted bundle. The bytes
// must have passed Check already.
std::string CatalogContentService::Mount(const std::string& bundle, const Bytes& bytes)
{
    try
    {
        Bytes plain = GzipDecompress(bytes);
        auto json = nlohmann::json::parse(plain.begin(), plain.end());
        auto files = std::make_shared<Resources::MountedFiles>();
        for (const auto& [path, text] : json.at("files").items())
        {
            if (!ContentCatalog::IsContainedPath(path))
                return fmt::format("bundle '{0}' was refused: its entry '{1}' would leave the content folder",
                                   bundle, path);
            (*files)[path] = text.get<std::string>();
        }
        world_.Service<Resources>().Mount("bundle:" + bundle, std::move(files));
        mounted_.insert(bundle);
        return {};
    }
    catch (const std::exception& e)
    {
        return fmt::format("bundle '{0}' cannot be read: {1}", bundle, e.what());
    }
}

// Without mount, it checks the cached file and marks the bundle verified; with mount, it also
// hands the contents to Resources. False means that the file is absent or was rejected, and
// lastCacheProblem_ tells which: it is empty for an absent file.
bool CatalogContentService::TryCache(const std::string& bundle, bool mount, CheckedBundles* checked)
{
    // Being verified is enough only when no mount is wanted; a verified bundle still has to be
    // read in order to be mounted.
    if (mounted_.count(bundle) || (!mount && verified_.count(bundle))) return true;
    std::filesystem::path file = cacheFolder() / (bundle + ".bundle");
    lastCacheProblem_.clear();
    // The default iterator is a mere placeholder: it is compared with end() only when checked and
    // mount are both set, and in that case find has supplied it.
    auto kept = checked && mount ? checked->find(bundle) : CheckedBundles::iterator();
    const bool fromMemory = checked && mount && kept != checked->end();
    std::string problem;
    try
    {
        // Looked for and opened at once; a bundle not there is not a problem, only a miss.
        std::unique_ptr<InputStream> input = fromMemory ? nullptr : files_->OpenReadIfFile(file);
        if (!fromMemory && !input) return false;
        // Checked again when mounted, unless these very bytes were checked on the way here: what
        // is used is what was just checked.
        Bytes bytes = fromMemory ? std::move(kept->second) : input->ReadToEnd();
        // The entry is taken out as its bytes are used, so the map does not hold on to it while
        // further bundles are mounted.
        if (fromMemory) checked->erase(kept);
        if (!fromMemory) problem = Check(bundle, bytes);
        if (problem.empty() && mount) problem = Mount(bundle, bytes);
        if (problem.empty())
        {
            verified_.insert(bundle);
            // Kept for the mounting pass of the same request, which then needs neither a second
            // read nor a second hash.
            if (checked && !mount) checked->insert_or_assign(bundle, std::move(bytes));
            return true;
        }
    }
    catch (const std::exception& e)
    {
        problem = e.what();
    }
    // Once the name is out of verified_, a bundle rejected during the check goes on to the network
    // in EnsureOne. One rejected while mounting fails its request, and a later request fetches it.
    verified_.erase(bundle);
    lastCacheProblem_ = problem;
    Log::Warning("Content: the cached bundle '{0}' is removed and fetched anew: {1}", bundle, problem);
    try
    {
        files_->Delete(file);
    }
    catch (const FileSystemError& e)
    {
        Log::Error("Content: {0}", e.what());
    }
    return false;
}

// Null means there is nothing to wait for: the bundle is mounted, or its cached file is verified.
// Otherwise the result is a new transfer, one already running, or a finished one that carries the
// offline error.
std::shared_ptr<CatalogContentService::Fetch> CatalogContentService::EnsureOne(const std::string& bundle,
                                                                               CheckedBundles* checked)
{
    if (mounted_.count(bundle) || verified_.count(bundle)) return nullptr;
    if (auto it = fetching_.find(bundle); it != fetching_.end()) return it->second;
    auto fetch = std::make_shared<Fetch>();
    fetch->bundle = bundle;
    fetch->size = catalog_->bundles.at(bundle).size;
    if (TryCache(bundle, false, checked)) return nullptr;
    // Asked only after the cache, so cached bundles work without a network. The failed fetch is
    // not put in fetching_, so a later request tries afresh.
    if (Offline())
    {
        fetch->done = true;
        fetch->error = kOfflineError;
        return fetch;
    }
    HttpRequest request;
    request.url = BundleUrl(catalog_->bundles.at(bundle).file);
    request.allowFile = true;
    request.timeoutSeconds = 0;
    request.stallSeconds = kStallSeconds;
    fetch->http = world_.Service<Http>().Send(request);
    // Entered before the callback is attached, because Received removes it. In the other order, a
    // transfer that completed at once would leave a finished entry behind for later requests to
    // join.
    fetching_[bundle] = fetch;
    std::weak_ptr<bool> alive = alive_;
    // The HTTP operation may finish after this service is gone, so the callback looks at alive
    // before it uses the service.
    fetch->http->OnCompleted(
        [this, alive, fetch](AsyncOperation& done)
        {
            if (!alive.expired()) Received(fetch, static_cast<HttpOperation&>(done));
        });
    return fetch;
}

void CatalogContentService::Received(const std::shared_ptr<Fetch>& fetch, HttpOperation& http)
{
    // Removed first, so a waiter that asks for the bundle again after a failure starts a new
    // transfer instead of joining this one.
    fetching_.erase(fetch->bundle);
    const std::string& bundle = fetch->bundle;
    if (http.Status() != OperationStatus::Succeeded)
        fetch->error = fmt::format("bundle '{0}' was not downloaded: {1}", bundle, http.Error());
    else if (std::string problem = Check(bundle, http.body()); !problem.empty())
        fetch->error = problem;
    else
    {
        std::filesystem::path file = cacheFolder() / (bundle + ".bundle");
        try
        {
            // Written only after Check has passed, and marked verified only after the write
            // succeeded, so verified_ does not name a bundle that never reached the disk.
            files_->CreateDirectory(cacheFolder());
            files_->WriteAll(file, http.body());
            verified_.insert(bundle);
        }
        catch (const FileSystemError& e)
        {
            fetch->error = fmt::format("bundle '{0}' could not be cached: {1}", bundle, e.what());
        }
    }
    if (!fetch->error.empty()) Log::Error("Content: {0}", fetch->error);
    fetch->done = true;
    // The list is moved out before the calls, so that a waiter which comes back into this service
    // cannot disturb the loop.
    auto waiters = std::move(fetch->waiters);
    for (auto& w : waiters)
        w(fetch->error);
}

// Brings the bundles into the cache and then calls back once, with the first error or an empty
// string. The callback may run within this call when there is nothing to wait for.
void CatalogContentService::Ensure(const std::vector<std::string>& bundles,
                                   const std::shared_ptr<ContentOperation>& op, bool mount, Then then)
{
    // The bytes of cached bundles checked on the way, mounted from memory rather than read and
    // hashed a second time.
    std::shared_ptr<CheckedBundles> checked = mount ? std::make_shared<CheckedBundles>() : nullptr;
    if (mount)
        then = [this, bundles, checked, then = std::move(then)](const std::string& error)
        {
            if (!error.empty()) return then(error);
            // Mounting starts only when all bundles have arrived without error. Downloaded ones
            // are not in checked, so TryCache reads them from disk and checks them there. Bundles
            // mounted before a failure stay mounted, and the next request passes over them.
            for (const std::string& b : bundles)
                if (!TryCache(b, true, checked.get()))
                    return then(
                        fmt::format("bundle '{0}' could not be mounted from the cache: {1}", b,
                                    lastCacheProblem_.empty() ? "it is not there" : lastCacheProblem_));
            then({});
        };
    std::vector<std::shared_ptr<Fetch>> fetches;
    for (const std::string& b : bundles)
        if (auto f = EnsureOne(b, checked.get())) fetches.push_back(std::move(f));
    // Sets the totals before the callback can run, since Settle takes the final count from them.
    Track(op, fetches);
    struct Join
    {
        std::size_t left;
        std::string error;
        Then then;
    };
    // The extra one stands for this function and is given back by the last arrive. With two
    // fetches left starts at 3, so an already failed one cannot finish the join while the other is
    // being attached; with no fetches, the last arrive alone runs the callback.
    auto join = std::make_shared<Join>(Join{fetches.size() + 1, {}, std::move(then)});
    auto arrive = [join](const std::string& error)
    {
        // The first error is kept, but the callback still waits for the remaining transfers.
        if (join->error.empty()) join->error = error;
        if (--join->left == 0) join->then(join->error);
    };
    for (auto& f : fetches)
        if (f->done)
            arrive(f->error);
        else
            f->waiters.push_back(arrive);
    arrive({});
}

// Counts only bundles that come over the network, so a request served from the cache has a total
// of 0 and needs no ticking. One chain of ticks serves all tracked operations; tickScheduled_
// keeps a second from starting.
void CatalogContentService::Track(const std::shared_ptr<ContentOperation>& op,
                                  std::vector<std::shared_ptr<Fetch>> fetches)
{
    std::uint64_t total = 0;
    for (auto& f : fetches)
        if (f->http) total += f->size;
    op->SetDownloaded(0, total);
    if (total == 0) return;
    tracked_.push_back({op, std::move(fetches)});
    if (tickScheduled_) return;
    tickScheduled_ = true;
    world_.mainThread().Post(
        [this, alive = std::weak_ptr<bool>(alive_)]
        {
            if (!alive.expired()) Tick();
        });
}

// Copies transfer progress into the waiting operations and posts itself again while any remain.
// With fetches of 300 and 100 bytes, the first finished and the second at 40, the operation shows
// 340 of 400.
void CatalogContentService::Tick()
{
    tickScheduled_ = false;
    std::erase_if(tracked_,
                  [](Tracked& t)
                  {
                      auto op = t.op.lock();
                      // The operation is held weakly, so tracking does not keep alive one that
                      // nobody else holds.
                      if (!op || op->IsDone()) return true;
                      std::uint64_t total = 0, downloaded = 0;
                      for (auto& f : t.fetches)
                          if (f->http)
                          {
                              total += f->size;
                              downloaded += f->Downloaded();
                          }
                      op->SetDownloaded(downloaded, total);
                      return false;
                  });
    // The chain ends here with the flag cleared, and Track starts it again for the next download.
    if (tracked_.empty()) return;
    tickScheduled_ = true;
    world_.mainThread().Post(
        [this, alive = std::weak_ptr<bool>(alive_)]
        {
            if (!alive.expired()) Tick();
        });
}

std::shared_ptr<ContentOperation> CatalogContentService::DownloadDependenciesAsync(const std::string& label)
{
    auto op = std::make_shared<ContentOperation>(label);
    WhenReady(
        [this, op, label](const std::string& error)
        {
            if (!error.empty()) return Settle(op, error);
            auto it = catalog_->labels.find(label);
            if (it == catalog_->labels.end())
                return Settle(op, fmt::format("the content catalogue has no label '{0}'", label));
            std::vector<std::string> closure = catalog_->Closure(it->second);
            op->SetDependencies(closure);
            // Stops at the verified cache without mounting; a later load reads the files again,
            // checks them and mounts them.
            Ensure(closure, op, false, [this, op](const std::string& e) { Settle(op, e); });
        });
    return op;
}

std::shared_ptr<ContentAssetOperation> CatalogContentService::LoadAssetAsync(const std::string& key)
{
    auto op = std::make_shared<ContentAssetOperation>(key);
    WhenReady(
        [this, op, key](const std::string& error)
        {
            if (!error.empty()) return Settle(op, error);
            auto it = catalog_->assets.find(key);
            if (it == catalog_->assets.end())
                return Settle(op, fmt::format("the content catalogue has no asset '{0}'", key));
            // Copied, because the callback below may run long after this lookup has returned.
            ContentCatalog::Location where = it->second;
            std::vector<std::string> closure = catalog_->Closure({where.bundle});
            op->SetDependencies(closure);
            Ensure(closure, op, true,
                   [this, op, key, where](const std::string& e)
                   {
                       if (!e.empty()) return Settle(op, e);
                       std::string readError;
                       Asset* asset = world_.Service<Resources>().LoadFile(where.file, &readError);
                       if (!asset)
                           return Settle(op,
                                         fmt::format("asset '{0}' could not be read: {1}", key, readError));
                       // Set before the operation settles, so completion callbacks find the asset
                       // in place.
                       op->SetResult(asset);
                       Settle(op, {});
                   });
        });
    return op;
}

std::shared_ptr<ContentOperation> CatalogContentService::LoadSceneAsync(const std::string& address,
                                                                        LoadSceneMode mode,
                                                                        bool activateOnLoad, int /*priority*/)
{
    auto op = std::make_shared<ContentOperation>(address);
    // One scene at a time and always activated: that is all the engine's loader does.
    if (mode != LoadSceneMode::Single || !activateOnLoad)
    {
        // Refused before the catalogue or a bundle is asked for, and still reported through the
        // operation like other failures.
        Settle(op, fmt::format(
                       "the scene at '{0}' was not loaded: only single-scene, activated loads are supported",
                       address));
        return op;
    }
    WhenReady(
        [this, op, address](const std::string& error)
        {
            if (!error.empty())
                return Settle(op, fmt::format("the scene at '{0}' was not loaded: {1}", address, error));
            auto it = catalog_->scenes.find(address);
            if (it == catalog_->scenes.end())
                return Settle(op, fmt::format("the content catalogue has no scene at '{0}'", address));
            std::vector<std::string> closure = catalog_->Closure({it->second.bundle});
            op->SetDependencies(closure);
            Ensure(closure, op, true,
                   [this, op, address](const std::string& e)
                   {
                       if (!e.empty())
                           return Settle(op,
                                         fmt::format("the scene at '{0}' was not loaded: {1}", address, e));
                       // Must wait until the bundles are mounted, since only then does the
                       // resolver installed by TakeCatalog lead this address to the bundle's file.
                       auto load = world_.Service<SceneManager>().LoadSceneByAddress(address);
                       load->OnCompleted(
                           [op](AsyncOperation& l)
                           {
                               // Completion follows the scene load here, not Settle, so the counts
                               // are raised to the total by hand. After a failed load they stay
                               // where they were.
                               if (l.Status() == OperationStatus::Succeeded)
                               {
                                   DownloadStatus s = op->GetDownloadStatus();
                                   op->SetDownloaded(s.totalBytes, s.totalBytes);
                               }
                               op->Complete(l.Status() == OperationStatus::Succeeded, l.Error());
                           });
                   });
        });
    return op;
}

} // namespace Engine
