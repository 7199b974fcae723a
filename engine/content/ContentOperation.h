#pragma once
// Operations of the downloadable-content service. Beyond the engine's operation (once-only
// completion, status, error, Release that is safe to query after): the download status in bytes
// (of the bundles this operation fetched: those already cached count for nothing), and the names
// of the bundles it depends on. Progress() is the downloaded fraction while running, 1 once done.

#include "engine/core/AsyncOperation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{

class Asset;

struct DownloadStatus
{
    std::uint64_t totalBytes = 0;
    std::uint64_t downloadedBytes = 0;
    bool isDone = false;
    // 0..1; 1 when there was nothing to fetch and it is done.
    float Percent() const
    {
        if (totalBytes == 0) return isDone ? 1.0f : 0.0f;
        return static_cast<float>(static_cast<double>(downloadedBytes) / static_cast<double>(totalBytes));
    }
};

class ContentOperation : public AsyncOperation
{
public:
    explicit ContentOperation(std::string debugName) : debugName_(std::move(debugName)) {}

    const std::string& debugName() const { return debugName_; }
    DownloadStatus GetDownloadStatus() const;
    // The bundles the request needed, dependencies first.
    std::vector<std::string> Dependencies() const;

    // For the service.
    void SetDependencies(std::vector<std::string> names);
    void SetDownloaded(std::uint64_t downloaded, std::uint64_t total);

private:
    std::string debugName_;
    std::vector<std::string> dependencies_;
    std::uint64_t total_ = 0;
    std::uint64_t downloaded_ = 0;
};

// An asset load by key; Result() is the loaded asset (owned by the world's Resources).
class ContentAssetOperation : public ContentOperation
{
public:
    using ContentOperation::ContentOperation;
    // Null unless it succeeded and is not released.
    Asset* Result() const;
    template <class T> T* ResultAs() const { return dynamic_cast<T*>(Result()); }
    void SetResult(Asset* asset);

protected:
    void FreeResult() override { asset_ = nullptr; }

private:
    Asset* asset_ = nullptr;
};

} // namespace Engine
