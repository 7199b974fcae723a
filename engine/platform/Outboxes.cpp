#include "engine/platform/Outboxes.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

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

void Outboxes::FlushRecorded()
{
    if (!recorded_.exchange(false, std::memory_order_acquire)) return;
    FlushAll();
}

void Outboxes::FlushAll(bool endQueries)
{
    for (auto& outbox : outboxes_)
        endQueries ? outbox->FlushAll() : outbox->Flush();
}

} // namespace Engine
