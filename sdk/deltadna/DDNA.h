#pragma once
// The DeltaDNA SDK's entry points, answered by the run's DeltaDnaStandIn. Thread-safe (the
// attribution callback records an event from a worker thread).

#include "sdk/deltadna/Configuration.h"
#include "sdk/deltadna/GameEvent.h"

#include <string>

namespace DeltaDNA
{

struct Logger
{
    enum class Level
    {
        DEBUG,
        INFO,
        WARNING,
        ERROR
    };
};

// What RecordEvent answers: running it hands the event's engage actions their turn (none here).
class EventAction
{
public:
    explicit EventAction(std::string eventName) : eventName_(std::move(eventName)) {}
    void Run();

private:
    std::string eventName_;
};

class DDNA
{
public:
    static DDNA& Instance();

    void SetLoggingLevel(Logger::Level level);
    // The SDK chooses the user id (the scripted one).
    void StartSDK(const Configuration& configuration);
    void StartSDK(const Configuration& configuration, const std::string& userID);
    std::string UserID() const;
    std::string ClientVersion() const;
    // An event recorded before StartSDK is refused with a warning (the outbox line says so).
    EventAction RecordEvent(const GameEvent& gameEvent);
};

const char* ToString(Logger::Level level);

} // namespace DeltaDNA
