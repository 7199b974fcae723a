#include "sdk/deltadna/DDNA.h"

#include "sdk/StandIns.h"
#include "sdk/deltadna/DeltaDnaStandIn.h"

namespace DeltaDNA
{
namespace
{
Sdk::DeltaDnaStandIn* Get(const char* call)
{
    return Sdk::StandIns::Find(call, &Sdk::StandIns::deltadna);
}
} // namespace

const char* ToString(Logger::Level level)
{
    // In the order of Logger::Level, whose value is the index.
    static constexpr const char* names[] = {"DEBUG", "INFO", "WARNING", "ERROR"};
    return names[static_cast<int>(level)];
}

void EventAction::Run()
{
    if (auto* d = Get("EventAction.Run")) d->RunAction(eventName_);
}

DDNA& DDNA::Instance()
{
    static DDNA instance;
    return instance;
}

void DDNA::SetLoggingLevel(Logger::Level level)
{
    if (auto* d = Get("DDNA.SetLoggingLevel")) d->SetLoggingLevel(level);
}

void DDNA::StartSDK(const Configuration& configuration)
{
    // No user id here means the scripted one stays in force.
    if (auto* d = Get("DDNA.StartSDK")) d->StartSDK(configuration, std::nullopt);
}

void DDNA::StartSDK(const Configuration& configuration, const std::string& userID)
{
    if (auto* d = Get("DDNA.StartSDK")) d->StartSDK(configuration, userID);
}

std::string DDNA::UserID() const
{
    auto* d = Get("DDNA.UserID");
    return d ? d->UserID() : std::string();
}

std::string DDNA::ClientVersion() const
{
    auto* d = Get("DDNA.ClientVersion");
    return d ? d->ClientVersion() : std::string();
}

EventAction DDNA::RecordEvent(const GameEvent& gameEvent)
{
    if (auto* d = Get("DDNA.RecordEvent")) return d->RecordEvent(gameEvent);
    return EventAction(gameEvent.Name());
}

} // namespace DeltaDNA
