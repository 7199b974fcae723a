#pragma once
// The authored state machine an Animator runs: parameters, states (each plays a timeline on the
// animator's director or tweens one property of the animator's own object) and transitions on
// parameter conditions. Shared const data; the parameter values and the playing state belong to
// each Animator. Wired from code: a state refers to its timeline asset directly.

#include "engine/anim/TimelineAsset.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine
{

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

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0; // bools: non-zero is true; ints: truncated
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
};

// Raised as OnAnimationEvent(name) when the state's normalised time crosses it.
struct AnimationEventMarker
{
    float normalizedTime = 0;
    std::string name;
};

// Plays a timeline or a tween (or neither: a resting state). Its length is the timeline's
// duration or the tween's; normalised time is the state's time over its length, 1 for length 0.
struct AnimatorState
{
    std::string name;
    std::shared_ptr<const TimelineAsset> timeline;
    PropertyTween tween;
    std::vector<AnimationEventMarker> events; // in normalised-time order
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
};

struct AnimatorController
{
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;           // the first is entered first
    std::vector<AnimatorTransition> transitions; // tested in order; at most one is taken per advance
};

} // namespace Engine
