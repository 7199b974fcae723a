#pragma once
// The DeltaDNA SDK's behaviour for one run (DeltaDnaScript). Thread-safe.

#include "sdk/common/StandIn.h"
#include "sdk/deltadna/DDNA.h"
#include "sdk/script/StandInScript.h"

#include <mutex>
#include <optional>

namespace Sdk
{

class DeltaDnaStandIn : public StandIn
{
public:
    static constexpr const char* kClientVersion = "1.0.0-standin";

    DeltaDnaStandIn(Engine::World& world, const DeltaDnaScript& script);

    void SetLoggingLevel(DeltaDNA::Logger::Level level);
    void StartSDK(const DeltaDNA::Configuration& configuration, const std::optional<std::string>& userID);
    std::string UserID();
    std::string ClientVersion();
    DeltaDNA::EventAction RecordEvent(const DeltaDNA::GameEvent& gameEvent);
    void RunAction(const std::string& eventName);

    bool started() const;

private:
    // Mutable because started() is const and still has to lock.
    mutable std::mutex mutex_;
    bool started_ = false;
    // The scripted id, until a first StartSDK brings one of its own.
    std::string userId_;
};

} // namespace Sdk
