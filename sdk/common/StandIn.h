#pragma once
// What every stand-in SDK shares: its outbox, the clock, and the two ways its answers come back at
// a scripted simulated time: on the main thread (in the main-thread work step of the first frame
// at or after the time) or on a worker thread in that same step, the main thread waiting for it.

#include "engine/core/World.h"
#include "engine/platform/Outbox.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace Sdk
{

class StandIn
{
public:
    StandIn(Engine::World& world, std::string_view service);
    virtual ~StandIn() = default;
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    Engine::Outbox& outbox() { return *outbox_; }

protected:
    // Simulated unscaled time now.
    double Now() const { return world_.clock().unscaledTime(); }
    // `delay` after now, not before `at`.
    double When(double delay, double at = 0) const { return std::max(Now() + std::max(delay, 0.0), at); }
    void OnMainThreadAt(double time, std::function<void()> work);
    void OnWorkerAt(double time, std::function<void()> work);

    Engine::World& world_;
    Engine::Outbox* outbox_;
};

} // namespace Sdk
