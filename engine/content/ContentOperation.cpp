/*
 * Keeps the byte counts, dependency names and loaded asset of content operations under the base
 * class's mutex, and turns byte counts into the base's progress.
 */
#include "engine/content/ContentOperation.h"

namespace Engine
{

DownloadStatus ContentOperation::GetDownloadStatus() const
{
    // Asked before locking: IsDone() takes the same non-recursive mutex.
    bool done = IsDone();
    std::lock_guard lock(mutex_);
    return {total_, downloaded_, done};
}

std::vector<std::string> ContentOperation::Dependencies() const
{
    std::lock_guard lock(mutex_);
    return dependencies_;
}

void ContentOperation::SetDependencies(std::vector<std::string> names)
{
    std::lock_guard lock(mutex_);
    dependencies_ = std::move(names);
}

void ContentOperation::SetDownloaded(std::uint64_t downloaded, std::uint64_t total)
{
    {
        std::lock_guard lock(mutex_);
        total_ = total;
        downloaded_ = std::min(downloaded, total);
    }
    // Runs after the lock is dropped, as both calls lock again. A zero total would divide by zero,
    // and a finished operation would log a warning.
    if (!IsDone() && total > 0)
        SetProgress(static_cast<float>(static_cast<double>(std::min(downloaded, total)) /
                                       static_cast<double>(total)));
}

Asset* ContentAssetOperation::Result() const
{
    std::lock_guard lock(mutex_);
    return SucceededAndHeldLocked() ? asset_ : nullptr;
}

void ContentAssetOperation::SetResult(Asset* asset)
{
    std::lock_guard lock(mutex_);
    if (!ReleasedLocked()) asset_ = asset;
}

} // namespace Engine
