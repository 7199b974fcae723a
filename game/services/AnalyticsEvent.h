#pragma once
// One game analytics event as the game hands it over: a name and its parameters in the order the
// event's format gives them, each value a 32-bit integer, a 32-bit float or a text.

#include <string>
#include <variant>
#include <vector>

namespace Backend
{

using AnalyticsValue = std::variant<int, float, std::string>;

struct AnalyticsParameter
{
    std::string name;
    AnalyticsValue value;

    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

struct AnalyticsEvent
{
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

// "levelChoice scene=1 stage=4 choice=2": for log lines and test messages.
std::string ToString(const AnalyticsEvent& event);

} // namespace Backend
