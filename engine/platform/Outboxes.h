#pragma once
// The world's outboxes, one per outside service, all in one folder: <data folder>/sent/ unless
// set otherwise. Every outbox is flushed at each frame's end and, a query still being counted
// included, at quit and when the world goes.

#include "engine/core/World.h"
#include "engine/platform/Outbox.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine
{

class Outboxes : public FrameSystem
{
public:
    explicit Outboxes(World& world);
    ~Outboxes() override;

    static Outboxes& For(World& world);

    // The outbox writing <folder>/<service>.jsonl, made on first use.
    Outbox& Get(std::string_view service);

    // Applies to the outboxes made so far and later ones. Without a call, the first outbox made
    // takes the application's persistent data folder and its "sent" sub-folder.
    void SetFolder(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }

    void FlushAll(bool endQueries = false);

    // Most frames record nothing: one test of the signal every outbox sets.
    void OnFrameEnd() override
    {
        if (recorded_.load(std::memory_order_relaxed)) FlushRecorded();
    }
    void OnQuit() override { FlushAll(true); }

private:
    void FlushRecorded();

    World& world_;
    // Set by an outbox when it buffers lines; cleared before the outboxes are flushed, so lines
    // recorded meanwhile (another thread) set it again for the next frame end.
    std::atomic<bool> recorded_{false};
    std::filesystem::path folder_;
    bool folderSet_ = false;
    std::vector<std::unique_ptr<Outbox>> outboxes_;
};

} // namespace Engine
