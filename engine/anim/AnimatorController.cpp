/*
 * Checks that an authored controller can be run and reports the first thing wrong as a message.
 * Validate goes through parameters, then states, then transitions; the order matters, because
 * transitions are checked by looking up names in lists that by then hold only unique, non-empty
 * ones. The lookups go through IndexOf, and ToString supplies the type word for a message. Nothing
 * is changed and nothing is remembered between calls.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/data/AssetTypeRegistry.h"

#include <cmath>

namespace Engine
{

TOKIS_ASSET(AnimatorController, "Engine.AnimatorController");

namespace
{

bool Numeric(AnimatorParameterType type)
{
    return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
}

template <class T> int IndexOf(const std::vector<T>& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace

std::string AnimatorController::Validate() const
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        const AnimatorParameter& p = parameters[i];
        // IndexOf finds the first item of a name, so a repeat is caught at its later place: with
        // "Show" at 0 and 2, the lookup for i = 2 gives 0 and parameter 2 is reported.
        if (p.name.empty() || IndexOf(parameters, p.name) != static_cast<int>(i))
            return "parameter " + std::to_string(i) + " needs a name of its own, got '" + p.name + "'";
    }
    if (states.empty()) return "the controller has no state";
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        const AnimatorState& s = states[i];
        if (s.name.empty() || IndexOf(states, s.name) != static_cast<int>(i))
            return "state " + std::to_string(i) + " needs a name of its own, got '" + s.name + "'";
        if (!s.timeline.empty() && s.tween.property != TweenProperty::None)
            return "state '" + s.name + "' plays a timeline and a tween; give it one";
        if (!s.timeline.empty())
        {
            const TimelineAsset* timeline = s.timeline.Get();
            if (!timeline)
                return "state '" + s.name + "': its timeline '" + s.timeline.path() + "' is not loaded";
            if (std::string error = timeline->Validate(); !error.empty())
                return "state '" + s.name + "': " + error;
        }
        // NaN compares false with < 0, so isfinite has to catch it. A state without a tween is
        // held to this too.
        if (!std::isfinite(s.tween.duration) || s.tween.duration < 0)
            return "state '" + s.name + "': the tween duration must be finite and >= 0";
        // Starts at 1 to compare with the event before, so lists of none or one pass; equal times
        // are allowed.
        for (std::size_t e = 1; e < s.events.size(); ++e)
            if (s.events[e].normalizedTime < s.events[e - 1].normalizedTime)
                return "state '" + s.name + "': event '" + s.events[e].name +
                       "' comes before the one listed ahead of it";
    }
    for (const AnimatorTransition& t : transitions)
    {
        if (!t.from.empty() && IndexOf(states, t.from) < 0) return "no state named '" + t.from + "'";
        // No state has an empty name by now, so an empty `to` fails here, while an empty `from`
        // stands for any state.
        if (IndexOf(states, t.to) < 0) return "no state named '" + t.to + "'";
        auto what = [&t]
        { return "transition '" + (t.from.empty() ? std::string("any state") : t.from) + "' -> '" + t.to + "'"; };
        if (t.conditions.empty() && !t.hasExitTime)
            return what() + " has neither a condition nor an exit time, so it would be taken at every advance";
        for (const AnimatorCondition& k : t.conditions)
        {
            const int p = IndexOf(parameters, k.parameter);
            if (p < 0) return "no parameter named '" + k.parameter + "'";
            const AnimatorParameterType type = parameters[static_cast<std::size_t>(p)].type;
            // Greater and Less both fall to the last branch and take a float or an int.
            const bool fits = k.kind == ConditionKind::Trigger      ? type == AnimatorParameterType::Trigger
                              : k.kind == ConditionKind::BoolEquals ? type == AnimatorParameterType::Bool
                                                                    : Numeric(type);
            if (!fits)
                return what() + " tests '" + k.parameter + "', a " + ToString(type) +
                       ", with a condition that does not fit it";
        }
    }
    return {};
}

const char* ToString(AnimatorParameterType type)
{
    switch (type)
    {
    case AnimatorParameterType::Trigger:
        return "trigger";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    }
    // Reached for an integer outside the enumerators, which the enum's fixed underlying type can
    // hold.
    return "?";
}

} // namespace Engine
