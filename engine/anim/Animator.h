#pragma once
// Runs an AnimatorController on its object: parameter values, the playing state, transitions.
//
// The rules it keeps:
// - Advanced by the timeline system in the frame's timeline step, after every director, by the
//   frame's scaled delta, while active and enabled. An advance first moves the playing state on
//   (its tween applied, its events in (before, after] of normalised time raised, the state's
//   first advance including 0), then takes at most one transition, whose new state shows its
//   frame at 0 at once and moves on from the next advance. The first advance enters the first
//   state, then tests the transitions too.
// - Parameters may be set at any time, also while inactive or disabled; they are kept and act
//   at the next advance. A transition taken resets the triggers it tested.
// - A timeline state plays its asset on the PlayableDirector of the same object (set as its
//   asset, then played) and stops it when the state is left. A tween state drives its own object.
// - Unknown parameter names and wrong types are logged as warnings and change nothing.
// - A handler that destroys, deactivates or re-configures the animator ends that advance.
//
// Authored ("Engine.Animator"): "controller", an Engine.AnimatorController asset file, set once
// the scene's objects exist (before any wake). Bindings can call SetTrigger and ResetTrigger
// (a string argument).

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class PlayableDirector;
class TimelineSystem;

// What an Animator works out from a controller before it can run it, the same for every animator
// of that controller: kept on the controller, with a copy of the parameters, states and
// transitions it was worked out from, and used again only while the controller still holds them.
struct AnimatorControllerRun
{
    struct Value
    {
        bool flag = false; // triggers and bools
        int integer = 0;
        float number = 0;
    };
    struct Condition
    {
        ConditionKind kind;
        std::size_t parameter;
        float threshold;
        bool value;
    };
    struct Transition
    {
        int from; // -1: any state
        int to;
        bool hasExitTime;
        float exitTime;
        std::size_t firstCondition;
        std::size_t conditionCount;
    };

    std::vector<Value> defaults; // per parameter
    std::vector<Condition> conditions;
    std::vector<Transition> transitions;
    std::vector<std::shared_ptr<const TimelineAsset>> timelines; // per state; null for none
    std::vector<double> lastEventTimes;                          // per state
    std::vector<double> firstEventTimes;                         // per state
    // Worked out from these.
    std::vector<AnimatorParameter> fromParameters;
    std::vector<AnimatorState> fromStates;
    std::vector<AnimatorTransition> fromTransitions;
};

class Animator : public Component
{
public:
    Animator() = default;
    ~Animator() override;

    // OnAnimationEvent is declared last, after the per-frame state.

    // Parameters take their defaults; the first state is entered at the next advance. Throws
    // AnimatorError when the controller names what it lacks (the animator keeps its old one).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // The playing state's name; empty before the first advance.
    std::string_view currentState() const;
    double stateTime() const { return stateTime_; }
    double normalizedTime() const;

    template <class V> void Fields(V& v) { v("controller", authoredController_); }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("SetTrigger", &Animator::SetTrigger);
        actions.Add("ResetTrigger", &Animator::ResetTrigger);
    }
    void OnFieldsApplied();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class TimelineSystem;

    using Value = AnimatorControllerRun::Value;
    using Condition = AnimatorControllerRun::Condition;
    using Transition = AnimatorControllerRun::Transition;
    static constexpr std::uint64_t kNoRest = ~std::uint64_t{0};

    // Checks the controller and works out its run; throws AnimatorError.
    std::shared_ptr<const AnimatorControllerRun> Derive(const AnimatorController& c) const;
    // By the timeline system only: active and enabled. At rest (see Settle) an advance only moves
    // the state's time and shows the tween's end value, inline in the system's walk; otherwise
    // AdvanceFully makes it.
    [[gnu::always_inline]] void Advance(double delta)
    {
        if (restSeq_ != stateSeq_ || restParams_ != paramsVersion_) return AdvanceFully(delta);
        // What a full advance does at rest: no event is due, and only an exit time reached sends
        // it on to the transitions.
        stateTime_ += delta;
        const double after = restLength_ > 0 ? stateTime_ / restLength_ : 1;
        if (restProperty_ != TweenProperty::None) ApplyRest();
        if (!(after < quietUntil_)) TakeTransition();
    }
    void AdvanceFully(double delta);
    void Step(double delta);
    // After a full advance: whether the next ones are at rest.
    void Settle();
    // Found for a write: the resting animator tests its transitions again.
    Value* Find(std::string_view name, AnimatorParameterType type, const char* call);
    const Value* Find(std::string_view name, AnimatorParameterType type, const char* call) const;
    bool Holds(const Transition& t) const;
    bool TakeTransition();
    void Enter(int state);
    // Inline in the advance, which makes it every frame of a tween state.
    [[gnu::always_inline]] inline void ApplyTween(double normalized);
    // The tween's end value, shown by every advance at rest.
    [[gnu::always_inline]] void ApplyRest()
    {
        switch (restProperty_)
        {
        case TweenProperty::None:
            break;
        case TweenProperty::Position:
            gameObject().transform().localPosition = restValue_;
            break;
        case TweenProperty::Scale:
            gameObject().transform().localScale = restValue_;
            break;
        case TweenProperty::Alpha:
            if (alpha_ && alphaOwner_.Alive()) alpha_->SetAlpha(restAlpha_);
            break;
        }
    }
    bool RaiseEvents(double before, double after);
    double Length(std::size_t state) const;

    // Read at each advance: kept together, next to the base.
    std::uint64_t systemOrder_ = 0;   // registration order
    std::uint64_t stateSeq_ = 0;      // bumped on every state entry and controller change
    std::uint64_t paramsVersion_ = 0; // bumped by every parameter write
    // At rest while stateSeq_ and paramsVersion_ read these: the state's events are behind it, its
    // tween (if any) shows its end value, and no transition held at the last test.
    std::uint64_t restSeq_ = kNoRest;
    std::uint64_t restParams_ = 0;
    double stateTime_ = 0;
    double restLength_ = 0; // the state's length
    double quietUntil_ = 0;
    TweenProperty restProperty_ = TweenProperty::None;
    float restAlpha_ = 0;
    Vec3 restValue_;
    IAlphaTarget* alpha_ = nullptr; // valid while alphaOwner_ is alive
    Handle<Component> alphaOwner_;

    std::shared_ptr<const AnimatorController> controller_;
    // What the controller's run holds, shared with the other animators of the controller.
    std::shared_ptr<const AnimatorControllerRun> run_;
    std::span<const std::shared_ptr<const TimelineAsset>> timelines_; // per state; null for none
    // Per state: no event of it lies at or after this normalised time (+inf with one at NaN).
    std::span<const double> lastEventTime_;
    // Per state: no event of it lies before this normalised time (-inf with one at NaN).
    std::span<const double> firstEventTime_;
    AssetRef<AnimatorController> authoredController_;
    std::vector<Value> values_;
    std::span<const Condition> conditions_;
    std::span<const Transition> transitions_;
    int current_ = -1;
    bool eventsIncludeStart_ = true;
    // A resting animator tests no transition: after a pass that took none, nothing can hold until
    // a parameter is set, the state changes or the normalised time reaches `quietUntil_` (the
    // nearest exit time still ahead).
    std::uint64_t quietSeq_ = 0;
    std::uint64_t quietParams_ = 0;
    bool quiet_ = false;
    Handle<PlayableDirector> director_;
    TimelineSystem* system_ = nullptr;
    std::size_t systemSlot_ = 0;
    bool listedEnabled_ = false; // in the system's enabled list

public:
    Event<const std::string&> OnAnimationEvent;
};

} // namespace Engine
