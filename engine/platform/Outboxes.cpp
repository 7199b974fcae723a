/*
 * Makes outboxes on demand, one per service name, and decides at frame ends when they write. A
 * recorded line raises a flag shared by the outboxes; the next frame end clears it, offers each
 * outbox a paced flush and turns the shortest remaining wait into a number of frames to let pass.
 * Construction registers with the world, and destruction flushes before it unregisters.
 */
#include "engine/platform/Outboxes.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#include <algorithm>

namespace Engine
{

Outboxes::Outboxes(World& world) : world_(world)
{
    world_.AddSystem(this);
}

Outboxes::~Outboxes()
{
    FlushAll(true);
    world_.RemoveSystem(this);
}

Outboxes& Outboxes::For(World& world)
{
    return world.Service<Outboxes>();
}

Outbox& Outboxes::Get(std::string_view service)
{
    for (auto& outbox : outboxes_)
        if (outbox->service() == service) return *outbox;
    if (!folderSet_)
    {
        // Set before the lookup, so a failure is not tried and logged again for each later outbox;
        // folder_ then stays empty.
        folderSet_ = true;
        try
        {
            folder_ = world_.Service<Application>().PersistentDataPath() / "sent";
        }
        catch (const std::exception& e)
        {
            // Logged by the application; the calls are then kept in memory only.
            Log::Error("Outbox: no data folder, calls to outside services are not written: {0}", e.what());
        }
    }
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    outboxes_.push_back(std::make_unique<Outbox>(std::string(service), world_.clock(), &recorded_));
    outboxes_.back()->SetFolder(folder_);
    return *outboxes_.back();
}

void Outboxes::SetFolder(std::filesystem::path folder)
{
    folder_ = std::move(folder);
    folderSet_ = true;
    for (auto& outbox : outboxes_)
        outbox->SetFolder(folder_);
}

void Outboxes::FlushPaced()
{
    // Cleared first: lines recorded meanwhile (another thread) set it again for the next frame end.
    recorded_.exchange(false, std::memory_order_acquire);
    const Outbox::SteadyTime now = now_();
    Outbox::SteadySpan due = Outbox::SteadySpan::max();
    for (auto& outbox : outboxes_)
        due = std::min(due, outbox->FlushPaced(now, interval_));
    const std::int64_t frame = world_.frameCount();
    framesToLook_ = kNoLook;
    if (due != Outbox::SteadySpan::max())
    {
        // At most this many frames between looks, should the frames grow longer than they were.
        constexpr double kMostFrames = 128;
        const std::int64_t frames = frame - lastLookFrame_;
        const Outbox::SteadySpan span = now - lastLook_;
        // Without an earlier look, or when no frame or time has passed since, there is no frame
        // length to go by, so the clock is read again at the next frame end.
        framesToLook_ = 1;
        // Wait divided by mean frame length: 10 frames in 50 ms with 200 ms still due gives 200 *
        // 10 / 50 = 40 frames. The lower bound of 1 matters, since a count of 0 would be
        // decremented past zero and not trigger a look.
        if (lastLookFrame_ >= 0 && frames > 0 && span.count() > 0)
            framesToLook_ = static_cast<std::int64_t>(
                std::clamp(static_cast<double>(due.count()) * static_cast<double>(frames) /
                               static_cast<double>(span.count()),
                           1.0, kMostFrames));
    }
    lastLook_ = now;
    lastLookFrame_ = frame;
}

void Outboxes::FlushAll(bool endQueries)
{
    for (auto& outbox : outboxes_)
        endQueries ? outbox->FlushAll() : outbox->Flush();
}

} // namespace Engine
