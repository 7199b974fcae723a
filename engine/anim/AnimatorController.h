#pragma once
// The authored state machine an Animator runs: parameters, states (each plays a timeline on the
// animator's director or tweens one property of the animator's own object) and transitions on
// parameter conditions. Shared const data; the parameter values and the playing state belong to
// each Animator.
//
// An asset file of type "Engine.AnimatorController", checked by Validate when read; enums are
// their integers (parameter type 0 trigger, 1 bool, 2 float, 3 int; condition kind 0 trigger,
// 1 bool equals, 2 greater, 3 less; tween property 0 none, 1 position, 2 scale, 3 alpha):
//
//     {"type": "Engine.AnimatorController", "fields": {
//      "parameters": [{"name": "Exit", "type": 0}],
//      "states": [{"name": "Shown"},
//                 {"name": "Exit", "timeline": "Resources/Timelines/Exit.asset",
//                  "events": [{"normalizedTime": 1, "name": "Hidden"}]}],
//      "transitions": [{"from": "Shown", "to": "Exit", "conditions": [{"kind": 0, "parameter": "Exit"}]}]}}
//
// A state refers to its timeline by AssetRef (weakly): code that builds a controller keeps its
// timelines alive, or makes them through the resources service.

#include "engine/anim/TimelineAsset.h"
#include "engine/core/Math.h"
#include "engine/data/AssetRef.h"
#include "engine/data/SettingsAsset.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine
{

struct AnimatorControllerRun; // Animator.h

// A controller an Animator cannot run, naming what is wrong; thrown by Animator::SetController.
class AnimatorError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

enum class AnimatorParameterType : std::int32_t
{
    Trigger = 0, // set until a transition that tests it is taken, or it is reset
    Bool = 1,
    Float = 2,
    Int = 3,
};
// "trigger", "bool", "float" or "int", for messages.
const char* ToString(AnimatorParameterType type);

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0; // bools: non-zero is true; ints: truncated
    friend bool operator==(const AnimatorParameter&, const AnimatorParameter&) = default;
    template <class V> void Fields(V& v)
    {
        v("name", name);
        v("type", type);
        v("defaultValue", defaultValue);
    }
};

enum class TweenProperty : std::int32_t
{
    None = 0,
    Position = 1, // local position, from -> to
    Scale = 2,    // local scale, from -> to
    Alpha = 3,    // the first IAlphaTarget component of the object, fromAlpha -> toAlpha
};

// Linear over `duration` seconds of the state, then holds the end value.
struct PropertyTween
{
    TweenProperty property = TweenProperty::None;
    Vec3 from;
    Vec3 to;
    float fromAlpha = 0;
    float toAlpha = 1;
    double duration = 0;
    friend bool operator==(const PropertyTween&, const PropertyTween&) = default;
    template <class V> void Fields(V& v)
    {
        v("property", property);
        v("from", from);
        v("to", to);
        v("fromAlpha", fromAlpha);
        v("toAlpha", toAlpha);
        v("duration", duration);
    }
};

// Raised as OnAnimationEvent(name) when the state's normalised time crosses it.
struct AnimationEventMarker
{
    float normalizedTime = 0;
    std::string name;
    friend bool operator==(const AnimationEventMarker&, const AnimationEventMarker&) = default;
    template <class V> void Fields(V& v)
    {
        v("normalizedTime", normalizedTime);
        v("name", name);
    }
};

// Plays a timeline or a tween (or neither: a resting state). Its length is the timeline's
// duration or the tween's; normalised time is the state's time over its length, 1 for length 0.
struct AnimatorState
{
    std::string name;
    AssetRef<TimelineAsset> timeline;
    PropertyTween tween;
    std::vector<AnimationEventMarker> events; // in normalised-time order
    template <class V> void Fields(V& v)
    {
        v("name", name);
        v("timeline", timeline);
        v("tween", tween);
        v("events", events);
    }
};

enum class ConditionKind : std::int32_t
{
    Trigger = 0,    // the trigger is set
    BoolEquals = 1, // the bool equals `value`
    Greater = 2,    // the float or int is greater than `threshold`
    Less = 3,       // the float or int is less than `threshold`
};

struct AnimatorCondition
{
    ConditionKind kind = ConditionKind::Trigger;
    std::string parameter;
    float threshold = 0;
    bool value = true;
    friend bool operator==(const AnimatorCondition&, const AnimatorCondition&) = default;
    template <class V> void Fields(V& v)
    {
        v("kind", kind);
        v("parameter", parameter);
        v("threshold", threshold);
        v("value", value);
    }
};

// Taken when every condition holds and, with an exit time, once the state's normalised time has
// reached it. From no state (empty `from`): from whichever state plays, other than `to` itself.
struct AnimatorTransition
{
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    friend bool operator==(const AnimatorTransition&, const AnimatorTransition&) = default;
    template <class V> void Fields(V& v)
    {
        v("from", from);
        v("to", to);
        v("conditions", conditions);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
    }
};

struct AnimatorController : SettingsAsset
{
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;           // the first is entered first
    std::vector<AnimatorTransition> transitions; // tested in order; at most one is taken per advance

    // Empty when an Animator can run it; otherwise what is wrong, naming the item. A state's
    // timeline that is set but not loaded counts as wrong.
    std::string Validate() const;

    // What Animator::SetController worked out from this controller last, shared by the animators
    // that run it; used again only while the controller still holds what it was worked out from.
    mutable std::shared_ptr<const AnimatorControllerRun> run;

    template <class V> void Fields(V& v)
    {
        SettingsAsset::Fields(v);
        v("parameters", parameters);
        v("states", states);
        v("transitions", transitions);
    }
};

} // namespace Engine
