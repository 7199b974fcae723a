/*
 * Plays a controller's states: each full advance moves the state's time, applies its tween, raises
 * its event markers and then takes at most one transition. SetController fills tables shared by
 * all animators of a controller, and the spans here point into them, so run_ must outlive their
 * use. stateSeq_ tells a running step that a handler changed the state under it, and
 * paramsVersion_ that a parameter was written. Once a transition pass takes nothing and the
 * state's events are past, Settle puts the animator at rest, and advances skip Step until one of
 * the two counters moves.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine
{

TOKIS_COMPONENT(Animator, "Engine.Animator", 0);

// Covers an animator freed without OnDestroy, which clears system_ after unregistering. Without
// this the system would keep a pointer to a dead object.
Animator::~Animator()
{
    if (system_) system_->Unregister(this);
}

// ---- set-up --------------------------------------------------------------------------------

namespace
{

// The tween's value at fraction `f`, one computation for a moving tween and one at rest.
Vec3 TweenValue(const PropertyTween& tween, float f)
{
    // Rounding can leave the result at 1 slightly off `to`, so the resting value has to come from
    // here as well and not straight from the tween.
    return tween.from + (tween.to - tween.from) * f;
}

float TweenAlpha(const PropertyTween& tween, float f)
{
    return Lerp(tween.fromAlpha, tween.toAlpha, f);
}

// The loaded timeline is compared as well as its path: another asset loaded under the same path
// counts as a change, because the run holds on to the object itself.
bool SameState(const AnimatorState& a, const AnimatorState& b)
{
    return a.name == b.name && a.timeline.path() == b.timeline.path() &&
           a.timeline.Get() == b.timeline.Get() && a.tween == b.tween && a.events == b.events;
}

// The run worked out before still fits: the controller holds what it was worked out from, and
// each state's timeline is the one it keeps, loaded and valid (a timeline is checked every time,
// as the controller's own check does).
bool Fits(const AnimatorControllerRun& run, const AnimatorController& c)
{
    if (run.fromParameters != c.parameters || run.fromTransitions != c.transitions ||
        run.fromStates.size() != c.states.size())
        return false;
    for (std::size_t i = 0; i < c.states.size(); ++i)
    {
        const AnimatorState& s = c.states[i];
        if (!SameState(run.fromStates[i], s)) return false;
        if (s.timeline.empty()) continue;
        const TimelineAsset* timeline = s.timeline.Get();
        if (!timeline || timeline != run.timelines[i].get() || !timeline->Validate().empty()) return false;
    }
    return true;
}

} // namespace

// Reuses the run cached on the controller if it still fits, or else derives and caches a new one.
// Derive may throw, so it works on locals before any member changes, and a rejected controller
// leaves the old one playing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    std::shared_ptr<const AnimatorControllerRun> run;
    if (controller)
    {
        const AnimatorController& c = *controller;
        if (c.run && Fits(*c.run, c))
            run = c.run;
        else
        {
            run = Derive(c);
            c.run = run;
        }
    }
    // Replacing run_ may free the old tables while the spans still point into them. Nothing may
    // read the spans until they are set again below.
    controller_ = std::move(controller);
    run_ = std::move(run);
    if (run_)
    {
        // Values are copied because each animator changes its own; everything else is a view of
        // the shared run.
        values_.assign(run_->defaults.begin(), run_->defaults.end());
        conditions_ = run_->conditions;
        transitions_ = run_->transitions;
        timelines_ = run_->timelines;
        lastEventTime_ = run_->lastEventTimes;
        firstEventTime_ = run_->firstEventTimes;
    }
    else
    {
        values_.clear();
        conditions_ = {};
        transitions_ = {};
        timelines_ = {};
        lastEventTime_ = {};
        firstEventTime_ = {};
    }
    // With no current state the next Step enters state 0. Moving stateSeq_ ends any rest and stops
    // a step whose handler made this call.
    current_ = -1;
    stateTime_ = 0;
    ++stateSeq_;
}

// Turns the controller's names into indices once, so that advancing compares no strings. The index
// lookups below have no end test and rely on Validate having passed.
std::shared_ptr<const AnimatorControllerRun> Animator::Derive(const AnimatorController& c) const
{
    auto fail = [&](const std::string& what)
    { throw AnimatorError("Animator on '" + gameObject().name() + "': " + what); };
    if (std::string error = c.Validate(); !error.empty()) fail(error);
    auto run = std::make_shared<AnimatorControllerRun>();
    run->defaults.reserve(c.parameters.size());
    run->timelines.reserve(c.states.size());
    run->lastEventTimes.reserve(c.states.size());
    run->firstEventTimes.reserve(c.states.size());
    run->transitions.reserve(c.transitions.size());
    std::size_t conditionCount = 0;
    for (const AnimatorTransition& t : c.transitions)
        conditionCount += t.conditions.size();
    run->conditions.reserve(conditionCount);
    // Validated: every name below is found.
    auto parameterIndex = [&](const std::string& name) -> std::size_t
    {
        std::size_t i = 0;
        while (c.parameters[i].name != name)
            ++i;
        return i;
    };
    auto stateIndex = [&](const std::string& name) -> int
    {
        int i = 0;
        while (c.states[static_cast<std::size_t>(i)].name != name)
            ++i;
        return i;
    };
    for (const AnimatorParameter& p : c.parameters)
    {
        Value v;
        // The single default is spread over all three fields and each type reads its own: 2.7
        // gives an Int 2 and a Float 2.7. A trigger starts unset whatever its default.
        v.flag = p.type == AnimatorParameterType::Bool && p.defaultValue != 0;
        v.integer = static_cast<int>(p.defaultValue);
        v.number = p.defaultValue;
        run->defaults.push_back(v);
    }
    for (const AnimatorState& s : c.states)
    {
        // Kept for as long as this controller's run is: the state refers to it weakly.
        std::shared_ptr<const TimelineAsset> timeline = s.timeline.Shared();
        if (!s.timeline.empty() && !timeline)
            fail("state '" + s.name + "': its timeline is held by no std::shared_ptr or resources service");
        // Pushed even when null, so that the list keeps the same indices as the states.
        run->timelines.push_back(std::move(timeline));
        constexpr double inf = std::numeric_limits<double>::infinity();
        // A state without events keeps these bounds, first at +inf and last at -inf, so Step
        // passes over it without looking at its event list.
        double first = inf;
        double last = -inf;
        for (const AnimationEventMarker& e : s.events)
        {
            // A NaN time would be lost in min and max, yet RaiseEvents treats such a marker as
            // due. Opening both bounds to infinity keeps the state from being skipped, and later
            // markers cannot narrow them again.
            first =
                std::isnan(e.normalizedTime) ? -inf : std::min(first, static_cast<double>(e.normalizedTime));
            last = std::isnan(e.normalizedTime) ? inf : std::max(last, static_cast<double>(e.normalizedTime));
        }
        run->firstEventTimes.push_back(first);
        run->lastEventTimes.push_back(last);
    }
    for (const AnimatorTransition& t : c.transitions)
    {
        // Conditions of all transitions share one flat list, and each transition keeps its start
        // and count. With two, one and no conditions, three transitions get the slices (0, 2), (2,
        // 1) and (3, 0). The start must be read before this transition's conditions are pushed.
        run->transitions.push_back({t.from.empty() ? -1 : stateIndex(t.from), stateIndex(t.to), t.hasExitTime,
                                    t.exitTime, run->conditions.size(), t.conditions.size()});
        for (const AnimatorCondition& k : t.conditions)
            run->conditions.push_back({k.kind, parameterIndex(k.parameter), k.threshold, k.value});
    }
    run->fromParameters = c.parameters;
    run->fromStates = c.states;
    run->fromTransitions = c.transitions;
    return run;
}

void Animator::OnFieldsApplied()
{
    // An unset reference leaves the animator without a controller and raises nothing; one that
    // fails its checks throws AnimatorError from here.
    if (std::shared_ptr<AnimatorController> c = authoredController_.Shared()) SetController(std::move(c));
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
    // values_ runs parallel to the controller's parameters, so one index serves both. The pointer
    // returned holds only until the next SetController.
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

// Shares the const lookup; the cast back is allowed because values_ is not const here. The version
// moves even if the caller then stores the same value, so a SetBool repeated every frame forces a
// full advance every frame. A failed lookup leaves it alone.
Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type, const char* call)
{
    Value* v = const_cast<Value*>(static_cast<const Animator*>(this)->Find(name, type, call));
    if (v) ++paramsVersion_;
    return v;
}

void Animator::SetTrigger(std::string_view name)
{
    // The flag stays set until a transition that tests it is taken, ResetTrigger clears it or the
    // controller is replaced.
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

// Getters use the const lookup, so polling a parameter does not disturb a resting animator. A
// failed lookup reads as false here and as 0 in the numeric getters.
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

// A timeline's duration wins over the tween's, so a state with both stretches its tween: a 0.5 s
// tween beside a 2 s timeline reaches its end at 2 s.
double Animator::Length(std::size_t state) const
{
    const TimelineAsset* timeline = timelines_[state].get();
    return timeline ? timeline->duration : controller_->states[state].tween.duration;
}

double Animator::normalizedTime() const
{
    if (!controller_ || current_ < 0) return 0;
    const double length = Length(static_cast<std::size_t>(current_));
    // Not clamped: 3 s into a 2 s state reads 1.5, which lets exit times lie beyond 1. A state of
    // no length reads 1, as finished from the start.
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

void Animator::OnEnable()
{
    // system_ is set only between Awake and OnDestroy; a call outside that span has no
    // registration to update.
    if (system_) system_->EnabledChanged(this, true);
}

void Animator::OnDisable()
{
    if (system_) system_->EnabledChanged(this, false);
}

void Animator::OnDestroy()
{
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

// ---- advancing -----------------------------------------------------------------------------

void Animator::AdvanceFully(double delta)
{
    // Settle runs even when Step broke off early. If a handler changed the state, the quiet marks
    // no longer match stateSeq_ and Settle refuses the rest.
    Step(delta);
    Settle();
}

void Animator::Settle()
{
    // Cleared first, so that each early return below leaves the animator on full advances.
    restSeq_ = kNoRest;
    if (!controller_ || current_ < 0 || !quiet_ || quietSeq_ != stateSeq_ || quietParams_ != paramsVersion_ ||
        (system_ && system_->fullAdvances()))
        return;
    const std::size_t state = static_cast<std::size_t>(current_);
    const double length = Length(state);
    // The next advance's `before`: an event at or after it is still due.
    const double now = length > 0 ? stateTime_ / length : 1;
    // Without events the bound is -inf and this passes at once. With a last marker at 1, the state
    // has to get beyond 1, say to 1.02, before it can rest.
    if (!(lastEventTime_[state] < now)) return;
    const PropertyTween& tween = controller_->states[state].tween;
    // From here on the tween's fraction stays 1.
    if (tween.property != TweenProperty::None && !(Clamp01(static_cast<float>(now)) == 1.0f)) return;
    restProperty_ = tween.property;
    restValue_ = TweenValue(tween, 1.0f);
    restAlpha_ = TweenAlpha(tween, 1.0f);
    restLength_ = length;
    // Resting advances skip RaiseEvents, which would have cleared this. Left set, it could let a
    // later full advance treat its start as included.
    eventsIncludeStart_ = false;
    restSeq_ = stateSeq_;
    restParams_ = paramsVersion_;
}

// The order matters: the tween is applied before events are raised, so handlers see the object as
// it is at the new time, and transitions come last. Once a handler has changed or disabled the
// animator the step ends, because its state index and times no longer apply.
void Animator::Step(double delta)
{
    if (!controller_) return;
    if (current_ < 0)
    {
        const std::uint64_t seq = stateSeq_;
        Enter(0);
        // Enter moves stateSeq_ by exactly one. Any other count means that something called during
        // the entry changed the state again, and that change stands.
        if (stateSeq_ != seq + 1 || !IsActiveAndEnabled()) return;
    }
    else
    {
        // The state's length, as normalizedTime() reads it; nothing between the two reads moves it.
        const std::size_t state = static_cast<std::size_t>(current_);
        const double length = Length(state);
        const double before = length > 0 ? stateTime_ / length : 1;
        stateTime_ += delta;
        const double after = length > 0 ? stateTime_ / length : 1;
        if (controller_->states[state].tween.property != TweenProperty::None) ApplyTween(after);
        // Past the state's last event, or before its first, nothing is raised (an event fires at
        // or after `before` and not after `after` only): the common cases, tested here.
        if (lastEventTime_[state] < before || firstEventTime_[state] > after)
            eventsIncludeStart_ = false;
        else if (!RaiseEvents(before, after))
            return;
        // Skips the transition list while nothing it depends on has moved. With quietUntil_ at
        // 0.75, an advance reaching 0.6 returns here and one reaching 0.76 tests again.
        if (quiet_ && quietSeq_ == stateSeq_ && quietParams_ == paramsVersion_ && after < quietUntil_) return;
    }
    TakeTransition();
}

// All conditions must hold; a transition without any needs only its source state and exit time.
// One from any state is refused while its target is playing, or it would restart that state over
// and over, whereas one naming its source may lead back to itself.
bool Animator::Holds(const Transition& t) const
{
    if (t.from >= 0 && t.from != current_) return false;
    if (t.from < 0 && t.to == current_) return false;
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (std::size_t i = t.firstCondition; i < t.firstCondition + t.conditionCount; ++i)
    {
        const Condition& c = conditions_[i];
        const Value& v = values_[c.parameter];
        // Both kinds are compared as doubles, which hold every 32-bit integer exactly. As a float,
        // 16777217 would round to 16777216 and not count as greater than it.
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

// List order is priority: the first transition that holds is taken and later ones are not tested.
// Needs a current state, since its index is used below.
bool Animator::TakeTransition()
{
    for (const Transition& t : transitions_)
    {
        if (!Holds(t)) continue;
        // Written without Find, so paramsVersion_ stays put; the change of stateSeq_ below already
        // ends the rest. Triggers this transition did not test stay set for later ones.
        for (std::size_t i = t.firstCondition; i < t.firstCondition + t.conditionCount; ++i)
            if (conditions_[i].kind == ConditionKind::Trigger) values_[conditions_[i].parameter].flag = false;
        // Copied because `t` lies in the shared run, which may be freed if a stopped handler sets
        // another controller.
        const int to = t.to;
        const std::uint64_t seq = ++stateSeq_;
        if (timelines_[static_cast<std::size_t>(current_)])
            if (PlayableDirector* d = director_.Get())
            {
                // Its stopped handlers may change this animator; then they have the last word.
                d->Stop();
                if (stateSeq_ != seq || !IsActiveAndEnabled()) return true;
            }
        Enter(to);
        return true;
    }
    // None held. Those of this state waiting for an exit time ahead are what time alone can change.
    const double now = normalizedTime();
    // Stays infinite when no exit time is ahead, and then only a counter can end the quiet. At 0.3
    // with exit times 0.5 and 0.9 waiting, it becomes 0.5.
    quietUntil_ = std::numeric_limits<double>::infinity();
    // The source and target test mirrors the one at the top of Holds. If the two drift apart, a
    // transition could be passed over after its exit time is reached.
    for (const Transition& t : transitions_)
        if ((t.from >= 0 ? t.from == current_ : t.to != current_) && t.hasExitTime && now < t.exitTime)
            quietUntil_ = std::min(quietUntil_, static_cast<double>(t.exitTime));
    quiet_ = true;
    quietSeq_ = stateSeq_;
    quietParams_ = paramsVersion_;
    return false;
}

// Index, time and sequence are set before the tween and the director are touched, so code called
// from there already finds the new state. The index must be valid for the current controller.
void Animator::Enter(int index)
{
    current_ = index;
    stateTime_ = 0;
    eventsIncludeStart_ = true;
    ++stateSeq_;
    const AnimatorState& state = controller_->states[static_cast<std::size_t>(index)];
    // Looked up on first need and kept while its owner lives. The interface pointer cannot tell
    // whether its object still exists, so the owning component's handle is kept beside it. A
    // target that was missing or destroyed is searched for again at the next alpha state.
    if (state.tween.property == TweenProperty::Alpha && !alphaOwner_.Alive())
    {
        alpha_ = GetComponent<IAlphaTarget>();
        alphaOwner_ = Handle<Component>(dynamic_cast<Component*>(alpha_));
        if (!alpha_)
            Log::Warning("Animator on '{0}': state '{1}' tweens alpha, but the object has no alpha target",
                         gameObject().name(), state.name);
    }
    ApplyTween(0);
    if (const std::shared_ptr<const TimelineAsset>& timeline = timelines_[static_cast<std::size_t>(index)])
    {
        if (!director_.Alive()) director_ = Handle<PlayableDirector>(GetComponent<PlayableDirector>());
        PlayableDirector* d = director_.Get();
        if (!d)
        {
            Log::Error(
                "Animator on '{0}': state '{1}' plays a timeline, but the object has no PlayableDirector",
                gameObject().name(), state.name);
            // The state has been entered all the same: its time runs and its transitions are
            // tested, so a missing director does not hold up the controller.
            return;
        }
        d->SetAsset(timeline);
        d->Play();
    }
}

void Animator::ApplyTween(double normalized)
{
    const PropertyTween& tween = controller_->states[static_cast<std::size_t>(current_)].tween;
    if (tween.property == TweenProperty::None) return;
    // Clamping happens only here, so a tween holds its end value instead of repeating while
    // normalised time runs on. From 0 to 10, 0.25 shows 2.5 and 1.5 shows 10.
    const float f = Clamp01(static_cast<float>(normalized));
    switch (tween.property)
    {
    case TweenProperty::None:
        break;
    case TweenProperty::Position:
        gameObject().transform().localPosition = TweenValue(tween, f);
        break;
    case TweenProperty::Scale:
        gameObject().transform().localScale = TweenValue(tween, f);
        break;
    case TweenProperty::Alpha:
        if (alpha_ && alphaOwner_.Alive()) alpha_->SetAlpha(TweenAlpha(tween, f));
        break;
    }
}

// Returns false when a handler changed the state or disabled the animator, and the caller must
// then stop. A marker at 0.5 is raised by the advance that ends on 0.5 and not by the next one,
// which starts there. Normalised time does not wrap, so a looping timeline does not raise its
// markers again on later laps.
bool Animator::RaiseEvents(double before, double after)
{
    // Taken and cleared at once, so that every return below leaves it false.
    const bool includeStart = eventsIncludeStart_;
    eventsIncludeStart_ = false;
    // Past the state's last event nothing is raised (an event fires at or after `before` only).
    if (lastEventTime_[static_cast<std::size_t>(current_)] < before) return true;
    const auto due = [&](const AnimationEventMarker& e)
    {
        const double t = e.normalizedTime;
        // Written as a negation so that a NaN time, for which both comparisons fail, counts as
        // due.
        return !(t < before || (t == before && !includeStart));
    };
    // The first event to raise, found before anything is kept for the raise: most advances
    // raise none.
    const std::vector<AnimationEventMarker>& events =
        controller_->states[static_cast<std::size_t>(current_)].events;
    std::size_t first = 0;
    // Passes over markers already behind and stops at the first one beyond `after`, so the markers
    // have to be in ascending order of time.
    while (first < events.size() && !(events[first].normalizedTime > after) && !due(events[first]))
        ++first;
    if (first == events.size() || events[first].normalizedTime > after) return true;
    // Kept for the raise: a handler may hand the animator another controller.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    const std::uint64_t seq = stateSeq_;
    const AnimatorState& state = keep->states[static_cast<std::size_t>(current_)];
    for (std::size_t i = first; i < state.events.size(); ++i)
    {
        const AnimationEventMarker& e = state.events[i];
        if (e.normalizedTime > after) break;
        if (!due(e)) continue;
        world().Guard("animation event", this, [&] { OnAnimationEvent.Raise(e.name); });
        // Tested after each handler, because the remaining markers belong to a state that may no
        // longer be playing; they are dropped.
        if (stateSeq_ != seq || !IsActiveAndEnabled()) return false;
    }
    return true;
}

} // namespace Engine
