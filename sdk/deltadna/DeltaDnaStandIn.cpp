/*
 * Plays DeltaDNA for one run: it writes the calls to the outbox and holds the started flag and
 * user id behind a mutex. StartSDK sets the flag, and RecordEvent reads it to decide whether the
 * event is refused.
 */
#include "sdk/deltadna/DeltaDnaStandIn.h"

#include "engine/core/Log.h"

namespace Sdk
{

DeltaDnaStandIn::DeltaDnaStandIn(Engine::World& world, const DeltaDnaScript& script)
    : StandIn(world, "deltadna"), userId_(script.userId)
{
}

bool DeltaDnaStandIn::started() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

void DeltaDnaStandIn::SetLoggingLevel(DeltaDNA::Logger::Level level)
{
    outbox().Call("SetLoggingLevel").Key("args").BeginArray().String(DeltaDNA::ToString(level)).EndArray();
}

void DeltaDnaStandIn::StartSDK(const DeltaDNA::Configuration& configuration,
                               const std::optional<std::string>& userID)
{
    {
        Engine::OutboxLine line = outbox().Call("StartSDK");
        line.Key("args")
            .BeginArray()
            .BeginObject()
            .Key("environmentKey")
            .Int(configuration.environmentKey)
            .EndObject();
        // A given user id follows the configuration object as a second argument; without one the
        // array has a single element.
        if (userID) line.String(*userID);
        line.EndArray();
    }
    std::lock_guard lock(mutex_);
    // The line above is written even for a repeated start, but the user id settled by the first
    // start stays.
    if (started_)
    {
        Engine::Log::Warning("DeltaDNA: StartSDK called again; ignored");
        return;
    }
    started_ = true;
    if (userID) userId_ = *userID;
}

std::string DeltaDnaStandIn::UserID()
{
    std::string id;
    {
        std::lock_guard lock(mutex_);
        id = userId_;
    }
    outbox().Query("UserID").Member("answer", id);
    return id;
}

std::string DeltaDnaStandIn::ClientVersion()
{
    outbox().Query("ClientVersion").Member("answer", kClientVersion);
    return kClientVersion;
}

DeltaDNA::EventAction DeltaDnaStandIn::RecordEvent(const DeltaDNA::GameEvent& gameEvent)
{
    // Read once, so that the outbox line and the warning agree even if StartSDK runs on another
    // thread meanwhile.
    const bool ok = started();
    {
        Engine::OutboxLine line = outbox().Call("RecordEvent");
        line.Quoted(R"("event":)", gameEvent.Name());
        WriteParams(line, gameEvent.Params());
        if (!ok) line.Member("refused", "the SDK has not been started");
    }
    if (!ok) Engine::Log::Warning("DeltaDNA: event {0} recorded before StartSDK; dropped", gameEvent.Name());
    // A refused event also returns an action, and running it is recorded like any other.
    return DeltaDNA::EventAction(gameEvent.Name());
}

void DeltaDnaStandIn::RunAction(const std::string& eventName)
{
    outbox().Call("EventAction.Run").Quoted(R"("event":)", eventName);
}

} // namespace Sdk
