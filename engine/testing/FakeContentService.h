/*
 * Answers content requests from two tables, labels_ and assets_, that the test fills through
 * SetLabel and SetAsset, and logs each async call in calls_ in the order made. Asset and label
 * answers are looked up when the request is made, but the operation completes in work posted to
 * the world's main-thread queue, so a caller can attach to the returned operation before it
 * finishes. A scene load has no table: its operation completes when the SceneManager's own load
 * does.
 */
#pragma once
// For tests: a content service with nothing to fetch. Scene loads go straight to the scene
// manager's by-address path (whatever resolver the test set); label downloads succeed with the
// sizes given, or fail with the error given; assets are those handed in. Completes in the next
// main-thread work step.

#include "engine/content/IContentService.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"

#include <map>
#include <string>
#include <vector>

namespace Engine
{

class FakeContentService : public IContentService
{
public:
    explicit FakeContentService(World& world) : world_(world) {}

    struct Label
    {
        std::uint64_t bytes = 0;
        std::string error; // empty: succeeds
    };
    // A later answer for the same label replaces the earlier one. A download already requested
    // keeps the copy it took.
    void SetLabel(std::string label, Label answer) { labels_[std::move(label)] = std::move(answer); }
    // The pointer is kept as given and not owned, so the asset must outlive any load still queued.
    // Handing in null is the same as never setting the key: the load fails with "no asset".
    void SetAsset(std::string key, Asset* asset) { assets_[std::move(key)] = asset; }
    const std::vector<std::string>& calls() const { return calls_; }

    std::shared_ptr<AsyncOperation> InitializeAsync() override
    {
        calls_.push_back("initialise");
        auto op = AsyncOperation::Create();
        world_.mainThread().Post([op] { op->Complete(true); });
        return op;
    }
    std::shared_ptr<ContentAssetOperation> LoadAssetAsync(const std::string& key) override
    {
        calls_.push_back("asset " + key);
        auto op = std::make_shared<ContentAssetOperation>(key);
        auto it = assets_.find(key);
        Asset* asset = it == assets_.end() ? nullptr : it->second;
        world_.mainThread().Post(
            [op, asset, key]
            {
                // The result goes in before Complete, so whoever is told of the completion can
                // already read the asset.
                op->SetResult(asset);
                op->Complete(asset != nullptr, asset ? std::string() : "no asset '" + key + "'");
            });
        return op;
    }
    std::shared_ptr<ContentOperation> DownloadDependenciesAsync(const std::string& label) override
    {
        calls_.push_back("download " + label);
        auto op = std::make_shared<ContentOperation>(label);
        auto it = labels_.find(label);
        // An unknown label becomes an answer with an error text, so it fails by the same path as
        // one set to fail.
        Label answer = it == labels_.end() ? Label{0, "no label '" + label + "'"} : it->second;
        op->SetDependencies({label});
        world_.mainThread().Post(
            [op, answer]
            {
                // A failed download reports no sizes; only success sets them, and before Complete.
                if (answer.error.empty()) op->SetDownloaded(answer.bytes, answer.bytes);
                op->Complete(answer.error.empty(), answer.error);
            });
        return op;
    }
    std::shared_ptr<ContentOperation> LoadSceneAsync(const std::string& address, LoadSceneMode, bool,
                                                     int) override
    {
        calls_.push_back("scene " + address);
        auto op = std::make_shared<ContentOperation>(address);
        // The load mode and the other two arguments are ignored. The callback holds the shared
        // pointer, which keeps the operation alive until the load ends, then passes on its status
        // and error.
        auto load = world_.Service<SceneManager>().LoadSceneByAddress(address);
        load->OnCompleted([op](AsyncOperation& l)
                          { op->Complete(l.Status() == OperationStatus::Succeeded, l.Error()); });
        return op;
    }

private:
    World& world_;
    std::map<std::string, Label> labels_;
    std::map<std::string, Asset*> assets_;
    std::vector<std::string> calls_;
};

} // namespace Engine
