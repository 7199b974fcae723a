#pragma once
// Named actions of a type, the targets of authored event bindings. A component type lists them in
// a static member template beside its Fields, base types first:
//
//     template <class A> static void Actions(A& actions)
//     {
//         Base::Actions(actions);
//         actions.Add("Play", &ChoicePuzzle::Play);              // void Play()
//         actions.Add("SetCount", &ChoicePuzzle::SetCount);      // void SetCount(int)
//         actions.Add("Show", [](ChoicePuzzle& p, const BindingArg& a) { p.Show(a.stringValue); });
//     }
//
// A member function takes no argument or one of bool, int, float, std::string (by value or const
// reference), std::string_view, or a pointer to an object or component type; its argument kind is
// checked against each row at load. A function added with no kind accepts any row argument.

#include "engine/core/GameObject.h"
#include "engine/data/BindingArg.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine
{

struct BindingAction
{
    std::string name;
    std::optional<BindingArgKind> kind; // empty: takes any argument
    std::function<void(HandleTarget& target, const BindingArg& arg)> invoke;
    // For object arguments: whether an object or a given component fits the parameter, and the
    // parameter type's name (a function: the registered name may not be set yet when this is made).
    bool acceptsGameObject = false;
    bool (*acceptsComponent)(Component*) = nullptr;
    std::string (*objectTypeName)() = nullptr;
};

class ActionTable
{
public:
    void Add(BindingAction action);
    // Shared: binding rows keep the action they were resolved to.
    std::shared_ptr<const BindingAction> Find(std::string_view name) const;
    // "Play, SetCount" (for error texts).
    std::string Names() const;
    bool empty() const { return actions_.empty(); }

private:
    std::vector<std::shared_ptr<const BindingAction>> actions_;
};

namespace Detail
{

template <class A> constexpr BindingArgKind ArgKindOf()
{
    using P = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<P, bool>)
        return BindingArgKind::Bool;
    else if constexpr (std::is_same_v<P, int>)
        return BindingArgKind::Int;
    else if constexpr (std::is_same_v<P, float>)
        return BindingArgKind::Float;
    else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>)
        return BindingArgKind::String;
    else
    {
        static_assert(
            std::is_pointer_v<P> && std::is_base_of_v<HandleTarget, std::remove_pointer_t<P>>,
            "an action takes no argument, or bool, int, float, a text, or an object/component pointer");
        return BindingArgKind::Object;
    }
}

template <class A> decltype(auto) ArgValue(const BindingArg& arg)
{
    using P = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<P, bool>)
        return arg.boolValue;
    else if constexpr (std::is_same_v<P, int>)
        return arg.intValue;
    else if constexpr (std::is_same_v<P, float>)
        return arg.floatValue;
    else if constexpr (std::is_same_v<P, std::string>)
        return (arg.stringValue);
    else if constexpr (std::is_same_v<P, std::string_view>)
        return std::string_view(arg.stringValue);
    else // a dead or absent target reaches the action as null
        return dynamic_cast<P>(arg.objectValue.Get());
}

template <class M> struct MemberAction;
template <class U, class R> struct MemberAction<R (U::*)()>
{
    using Class = U;
};
template <class U, class R> struct MemberAction<R (U::*)() const>
{
    using Class = U;
};
template <class U, class R, class A> struct MemberAction<R (U::*)(A)>
{
    using Class = U;
    using Arg = A;
};
template <class U, class R, class A> struct MemberAction<R (U::*)(A) const>
{
    using Class = U;
    using Arg = A;
};

template <class T> std::string TypeName()
{
    if constexpr (std::is_base_of_v<Component, T>)
        return TypeInfoOf<T>().name;
    else
        return DemangledName(typeid(T));
}

} // namespace Detail

template <class T> class ActionList
{
public:
    explicit ActionList(ActionTable& table) : table_(table) {}

    template <class F>
    requires std::invocable<F&, T&, const BindingArg&>
    void Add(std::string name, F function) { Insert(std::move(name), std::nullopt, std::move(function)); }

    template <class F>
    requires std::invocable<F&, T&, const BindingArg&>
    void Add(std::string name, BindingArgKind kind, F function)
    {
        Insert(std::move(name), kind, std::move(function));
    }

    template <class M>
    requires std::is_member_function_pointer_v<M>
    void Add(std::string name, M method)
    {
        using Traits = Detail::MemberAction<M>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>,
                      "the method must be of this type or a base");
        BindingAction action;
        action.name = std::move(name);
        if constexpr (requires { typename Traits::Arg; })
        {
            using A = typename Traits::Arg;
            action.kind = Detail::ArgKindOf<A>();
            action.invoke = [method](HandleTarget& target, const BindingArg& arg)
            { (static_cast<T&>(target).*method)(Detail::ArgValue<A>(arg)); };
            if constexpr (Detail::ArgKindOf<A>() == BindingArgKind::Object)
            {
                using V = std::remove_pointer_t<std::remove_cvref_t<A>>;
                action.acceptsGameObject = std::is_base_of_v<V, GameObject>;
                action.acceptsComponent = [](Component* c) { return dynamic_cast<V*>(c) != nullptr; };
                action.objectTypeName = [] { return Detail::TypeName<std::remove_cv_t<V>>(); };
            }
        }
        else
        {
            action.kind = BindingArgKind::None;
            action.invoke = [method](HandleTarget& target, const BindingArg&)
            { (static_cast<T&>(target).*method)(); };
        }
        table_.Add(std::move(action));
    }

private:
    template <class F> void Insert(std::string name, std::optional<BindingArgKind> kind, F function)
    {
        BindingAction action;
        action.name = std::move(name);
        action.kind = kind;
        action.invoke = [function = std::move(function)](HandleTarget& target, const BindingArg& arg) mutable
        { function(static_cast<T&>(target), arg); };
        table_.Add(std::move(action));
    }

    ActionTable& table_;
};

} // namespace Engine
