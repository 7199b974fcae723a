#pragma once
// Where the analytics facade hands its events until the analytics library takes them: it keeps
// every event in sending order, so tests and tools can read what the game sent.

#include "game/services/AnalyticsEvent.h"

#include <string>
#include <vector>

namespace Backend
{

class AnalyticsRecorder
{
public:
    void Record(AnalyticsEvent event) { events.push_back(std::move(event)); }
    // The names of the recorded events, in sending order.
    std::vector<std::string> Names() const;
    void Clear() { events.clear(); }

    std::vector<AnalyticsEvent> events;
};

} // namespace Backend
