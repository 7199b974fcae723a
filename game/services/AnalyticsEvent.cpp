/*
 * Writes an event as one line of text: its name, then each parameter as name=value in stored
 * order, with texts in double quotes.
 */
#include "game/services/AnalyticsEvent.h"

#include <fmt/format.h>

namespace Backend
{

std::string ToString(const AnalyticsEvent& event)
{
    std::string text = event.name;
    for (const AnalyticsParameter& p : event.parameters)
    {
        text += ' ' + p.name + '=';
        // The value has just three possible types, so what is neither int nor float is read as
        // text.
        if (const int* i = std::get_if<int>(&p.value))
            text += std::to_string(*i);
        else if (const float* f = std::get_if<float>(&p.value))
            text += fmt::format("{}", *f);
        else
            text += '"' + std::get<std::string>(p.value) + '"';
    }
    return text;
}

} // namespace Backend
