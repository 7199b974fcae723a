#include "engine/anim/Animator.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{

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
    return "?";
}

bool Numeric(AnimatorParameterType type)
{
    return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
}

} // namespace

Animator::~Animator()
{
    if (system_) system_->Unregister(this);
}

// ---- set-up --------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    std::vector<Value> values;
    std::vector<Condition> conditions;
    std::vector<Transition> transitions;
    if (controller)
    {
        const AnimatorController& c = *controller;
        auto fail = [&](const std::string& what)
        { throw AnimatorError("Animator on '" + gameObject().name() + "': " + what); };
        auto parameterIndex = [&](const std::string& name) -> std::size_t
        {
            for (std::size_t i = 0; i < c.parameters.size(); ++i)
                if (c.parameters[i].name == name) return i;
            fail("no parameter named '" + name + "'");
            return 0;
        };
        auto stateIndex = [&](const std::string& name) -> int
        {
            for (std::size_t i = 0; i < c.states.size(); ++i)
                if (c.states[i].name == name) return static_cast<int>(i);
            fail("no state named '" + name + "'");
            return 0;
        };

        for (std::size_t i = 0; i < c.parameters.size(); ++i)
        {
            const AnimatorParameter& p = c.parameters[i];
            if (p.name.empty() || parameterIndex(p.name) != i)
                fail("parameter " + std::to_string(i) + " needs a name of its own, got '" + p.name + "'");
            Value v;
            v.flag = p.type == AnimatorParameterType::Bool && p.defaultValue != 0;
            v.integer = static_cast<int>(p.defaultValue);
            v.number = p.defaultValue;
            values.push_back(v);
        }
        if (c.states.empty()) fail("the controller has no state");
        for (std::size_t i = 0; i < c.states.size(); ++i)
        {
            const AnimatorState& s = c.states[i];
            if (s.name.empty() || stateIndex(s.name) != static_cast<int>(i))
                fail("state " + std::to_string(i) + " needs a name of its own, got '" + s.name + "'");
            if (s.timeline && s.tween.property != TweenProperty::None)
                fail("state '" + s.name + "' plays a timeline and a tween; give it one");
            if (s.timeline)
                if (std::string error = s.timeline->Validate(); !error.empty())
                    fail("state '" + s.name + "': " + error);
            if (!std::isfinite(s.tween.duration) || s.tween.duration < 0)
                fail("state '" + s.name + "': the tween duration must be finite and >= 0");
            for (std::size_t e = 1; e < s.events.size(); ++e)
                if (s.events[e].normalizedTime < s.events[e - 1].normalizedTime)
                    fail("state '" + s.name + "': event '" + s.events[e].name +
                         "' comes before the one listed ahead of it");
        }
        for (const AnimatorTransition& t : c.transitions)
        {
            Transition r{t.from.empty() ? -1 : stateIndex(t.from),
                         stateIndex(t.to),
                         t.hasExitTime,
                         t.exitTime,
                         conditions.size(),
                         t.conditions.size()};
            const std::string what =
                "transition '" + (t.from.empty() ? std::string("any state") : t.from) + "' -> '" + t.to + "'";
            if (t.conditions.empty() && !t.hasExitTime)
                fail(what +
                     " has neither a condition nor an exit time, so it would be taken at every advance");
            for (const AnimatorCondition& k : t.conditions)
            {
                const std::size_t p = parameterIndex(k.parameter);
                const AnimatorParameterType type = c.parameters[p].type;
                const bool fits = k.kind == ConditionKind::Trigger ? type == AnimatorParameterType::Trigger
                                  : k.kind == ConditionKind::BoolEquals ? type == AnimatorParameterType::Bool
                                                                        : Numeric(type);
                if (!fits)
                    fail(what + " tests '" + k.parameter + "', a " + ToString(type) +
                         ", with a condition that does not fit it");
                conditions.push_back({k.kind, p, k.threshold, k.value});
            }
            transitions.push_back(r);
        }
    }
    controller_ = std::move(controller);
    values_ = std::move(values);
    conditions_ = std::move(conditions);
    transitions_ = std::move(transitions);
    current_ = -1;
    stateTime_ = 0;
    ++stateSeq_;
}

// ---- parameters ----------------------------------------------------------------------------

const Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type,
                                      const char* call) const
{
    if (!controller_)
    {
        Log::Warning("Animator on '{0}': {1}('{2}') with no controller", gameObject().name(), call, name);
        return nullptr;
    }
    const auto& parameters = controller_->parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
        {
            if (parameters[i].type == type) return &values_[i];
            Log::Warning("Animator on '{0}': {1}('{2}') on a {3} parameter", gameObject().name(), call, name,
                         ToString(parameters[i].type));
            return nullptr;
        }
    Log::Warning("Animator on '{0}': {1}('{2}'): no such parameter", gameObject().name(), call, name);
    return nullptr;
}

Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type, const char* call)
{
    return const_cast<Value*>(static_cast<const Animator*>(this)->Find(name, type, call));
}

void Animator::SetTrigger(std::string_view name)
{
    if (Value* v = Find(name, AnimatorParameterType::Trigger, "SetTrigger")) v->flag = true;
}

void Animator::ResetTrigger(std::string_view name)
{
    if (Value* v = Find(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->flag = false;
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (Value* v = Find(name, AnimatorParameterType::Bool, "SetBool")) v->flag = value;
}

bool Animator::GetBool(std::string_view name) const
{
    const Value* v = Find(name, AnimatorParameterType::Bool, "GetBool");
    return v && v->flag;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (Value* v = Find(name, AnimatorParameterType::Float, "SetFloat")) v->number = value;
}

float Animator::GetFloat(std::string_view name) const
{
    const Value* v = Find(name, AnimatorParameterType::Float, "GetFloat");
    return v ? v->number : 0;
}

void Animator::SetInteger(std::string_view name, int value)
{
    if (Value* v = Find(name, AnimatorParameterType::Int, "SetInteger")) v->integer = value;
}

int Animator::GetInteger(std::string_view name) const
{
    const Value* v = Find(name, AnimatorParameterType::Int, "GetInteger");
    return v ? v->integer : 0;
}

// ---- state ---------------------------------------------------------------------------------

std::string_view Animator::currentState() const
{
    if (!controller_ || current_ < 0) return {};
    return controller_->states[static_cast<std::size_t>(current_)].name;
}

double Animator::Length(const AnimatorState& state) const
{
    return state.timeline ? state.timeline->duration : state.tween.duration;
}

double Animator::normalizedTime() const
{
    if (!controller_ || current_ < 0) return 0;
    const double length = Length(controller_->states[static_cast<std::size_t>(current_)]);
    return length > 0 ? stateTime_ / length : 1;
}

void Animator::Awake()
{
    if (!system_)
    {
        system_ = &TimelineSystem::For(world());
        system_->Register(this);
    }
}

void Animator::OnDestroy()
{
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

// ---- advancing -----------------------------------------------------------------------------

void Animator::Advance(double delta)
{
    if (!controller_) return;
    if (current_ < 0)
    {
        const std::uint64_t seq = stateSeq_;
        Enter(0);
        if (stateSeq_ != seq + 1 || !IsActiveAndEnabled()) return;
    }
    else
    {
        const double before = normalizedTime();
        stateTime_ += delta;
        const double after = normalizedTime();
        ApplyTween(after);
        if (!RaiseEvents(before, after)) return;
    }
    TakeTransition();
}

bool Animator::Holds(const Transition& t) const
{
    if (t.from >= 0 && t.from != current_) return false;
    if (t.from < 0 && t.to == current_) return false;
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (std::size_t i = t.firstCondition; i < t.firstCondition + t.conditionCount; ++i)
    {
        const Condition& c = conditions_[i];
        const Value& v = values_[c.parameter];
        const bool isInt = controller_->parameters[c.parameter].type == AnimatorParameterType::Int;
        const double number = isInt ? static_cast<double>(v.integer) : static_cast<double>(v.number);
        bool ok = false;
        switch (c.kind)
        {
        case ConditionKind::Trigger:
            ok = v.flag;
            break;
        case ConditionKind::BoolEquals:
            ok = v.flag == c.value;
            break;
        case ConditionKind::Greater:
            ok = number > c.threshold;
            break;
        case ConditionKind::Less:
            ok = number < c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TakeTransition()
{
    for (const Transition& t : transitions_)
    {
        if (!Holds(t)) continue;
        for (std::size_t i = t.firstCondition; i < t.firstCondition + t.conditionCount; ++i)
            if (conditions_[i].kind == ConditionKind::Trigger) values_[conditions_[i].parameter].flag = false;
        const int to = t.to;
        const std::uint64_t seq = ++stateSeq_;
        const AnimatorState& leaving = controller_->states[static_cast<std::size_t>(current_)];
        if (leaving.timeline)
            if (PlayableDirector* d = director_.Get())
            {
                // Its stopped handlers may change this animator; then they have the last word.
                d->Stop();
                if (stateSeq_ != seq || !IsActiveAndEnabled()) return true;
            }
        Enter(to);
        return true;
    }
    return false;
}

void Animator::Enter(int index)
{
    current_ = index;
    stateTime_ = 0;
    eventsIncludeStart_ = true;
    ++stateSeq_;
    const AnimatorState& state = controller_->states[static_cast<std::size_t>(index)];
    if (state.tween.property == TweenProperty::Alpha && !alphaOwner_.Alive())
    {
        alpha_ = nullptr;
        for (std::size_t i = 0; i < gameObject().componentCount() && !alpha_; ++i)
            if (Component* c = gameObject().component(i); !c->IsDead())
                if (auto* a = dynamic_cast<IAlphaTarget*>(c))
                {
                    alphaOwner_ = Handle<Component>(c);
                    alpha_ = a;
                }
        if (!alpha_)
            Log::Warning("Animator on '{0}': state '{1}' tweens alpha, but the object has no alpha target",
                         gameObject().name(), state.name);
    }
    ApplyTween(0);
    if (state.timeline)
    {
        if (!director_.Alive()) director_ = Handle<PlayableDirector>(GetComponent<PlayableDirector>());
        PlayableDirector* d = director_.Get();
        if (!d)
        {
            Log::Error(
                "Animator on '{0}': state '{1}' plays a timeline, but the object has no PlayableDirector",
                gameObject().name(), state.name);
            return;
        }
        d->SetAsset(state.timeline);
        d->Play();
    }
}

void Animator::ApplyTween(double normalized)
{
    const PropertyTween& tween = controller_->states[static_cast<std::size_t>(current_)].tween;
    const float f = Clamp01(static_cast<float>(normalized));
    switch (tween.property)
    {
    case TweenProperty::None:
        break;
    case TweenProperty::Position:
        gameObject().transform().localPosition = tween.from + (tween.to - tween.from) * f;
        break;
    case TweenProperty::Scale:
        gameObject().transform().localScale = tween.from + (tween.to - tween.from) * f;
        break;
    case TweenProperty::Alpha:
        if (alpha_ && alphaOwner_.Alive()) alpha_->SetAlpha(Lerp(tween.fromAlpha, tween.toAlpha, f));
        break;
    }
}

bool Animator::RaiseEvents(double before, double after)
{
    const bool includeStart = eventsIncludeStart_;
    eventsIncludeStart_ = false;
    // Kept for the raise: a handler may hand the animator another controller.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    const std::uint64_t seq = stateSeq_;
    const AnimatorState& state = keep->states[static_cast<std::size_t>(current_)];
    for (const AnimationEventMarker& e : state.events)
    {
        const double t = e.normalizedTime;
        if (t > after) break;
        if (t < before || (t == before && !includeStart)) continue;
        world().Guard("animation event", this, [&] { OnAnimationEvent.Raise(e.name); });
        if (stateSeq_ != seq || !IsActiveAndEnabled()) return false;
    }
    return true;
}

} // namespace Engine
