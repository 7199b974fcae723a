#include "sdk/common/StandIn.h"

#include "engine/platform/Outboxes.h"

namespace Sdk
{

StandIn::StandIn(Engine::World& world, std::string_view service)
    : world_(world), outbox_(&Engine::Outboxes::For(world).Get(service))
{
}

void StandIn::OnMainThreadAt(double time, std::function<void()> work)
{
    world_.mainThread().PostAt(time, std::move(work));
}

void StandIn::OnWorkerAt(double time, std::function<void()> work)
{
    world_.mainThread().ScheduleOffThread(time, std::move(work));
}

} // namespace Sdk
