#pragma once
// The world's outboxes, one per outside service, all in one folder: <data folder>/sent/ unless
// set otherwise; each file is replaced when its outbox is made. Writes are paced by real time (the
// steady clock: an I/O decision, not game time): at a frame end an outbox writes its buffered
// lines if it has written none yet, if the write interval (0.25 s) has passed since its last
// write, or if 64 KB or more wait. So a person reading sent/ during a windowed run sees a call
// within about the interval, and a headless run writes a handful of times rather than once per
// frame that recorded something. Everything, a query still being counted included, is written at
// quit, when the world goes, and at FlushAll.

#include "engine/core/World.h"
#include "engine/platform/Outbox.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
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

    // Writes everything buffered now, whatever the pacing.
    void FlushAll(bool endQueries = false);

    // The least real time between two frame-end writes of an outbox; 0 writes at every frame end
    // that has lines.
    void SetWriteInterval(std::chrono::steady_clock::duration interval) { interval_ = interval; }
    std::chrono::steady_clock::duration writeInterval() const { return interval_; }
    // The real clock the pacing reads (std::chrono::steady_clock::now unless a test sets one).
    void SetRealClock(std::function<Outbox::SteadyTime()> now) { now_ = std::move(now); }

    // Most frames record nothing and hold nothing back: one test of the signal every outbox sets,
    // and, while lines are held back, a frame count down to the next look at the clock.
    void OnFrameEnd() override
    {
        if (recorded_.load(std::memory_order_relaxed) || --framesToLook_ == 0) FlushPaced();
    }
    void OnQuit() override { FlushAll(true); }

private:
    void FlushPaced();

    World& world_;
    // Set by an outbox when it has something new to decide on (Outbox's `recorded`); cleared
    // before the outboxes are looked at, so lines recorded meanwhile (another thread) set it again
    // for the next frame end.
    std::atomic<bool> recorded_{false};
    std::filesystem::path folder_;
    bool folderSet_ = false;
    std::vector<std::unique_ptr<Outbox>> outboxes_;
    std::chrono::steady_clock::duration interval_ = std::chrono::milliseconds(250);
    std::function<Outbox::SteadyTime()> now_ = [] { return std::chrono::steady_clock::now(); };
    // While lines are held back the clock is read again in framesToLook_ frame ends, a count
    // worked out from the frames' real length so that the lines go out about when they are due
    // without a clock read every frame; with none held back it is too large to run out.
    static constexpr std::int64_t kNoLook = INT64_MAX;
    std::int64_t framesToLook_ = kNoLook;
    Outbox::SteadyTime lastLook_{};
    std::int64_t lastLookFrame_ = -1;
};

} // namespace Engine
