/*
 * Copies the recorded names into a new list, leaving the stored events as they are.
 */
#include "game/services/AnalyticsRecorder.h"

namespace Backend
{

std::vector<std::string> AnalyticsRecorder::Names() const
{
    std::vector<std::string> names;
    names.reserve(events.size());
    for (const AnalyticsEvent& e : events)
        names.push_back(e.name);
    return names;
}

} // namespace Backend
