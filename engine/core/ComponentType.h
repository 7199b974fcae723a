#pragma once
// What the engine knows of a component type: its name, its start/update order value, whether it
// has a start of its own and takes part in the update and late-update passes at all, which of the wake,
// enable, disable and destroy callbacks it has (a scene load or teardown calls those of each component,
// and most types have none of them), and its id: a small integer handed out when the type is first
// registered or used, which indexes the world's per-type component lists.

#include "engine/core/TypeIds.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace Engine
{

class Component;

struct ComponentTypeFamily;

struct ComponentTypeInfo
{
    std::string name;
    int order = 0;
    bool hasStart = false;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    // Overrides of Awake, OnEnable, OnDisable, OnDestroy; a callback the type leaves to the base
    // (which does nothing) is not called.
    bool hasAwake = true;
    bool hasOnEnable = true;
    bool hasOnDisable = true;
    bool hasOnDestroy = true;
    std::uint32_t id = TypeIds<ComponentTypeFamily>::Next();
};

std::string DemangledName(const std::type_info& type);

template <class T> ComponentTypeInfo& TypeInfoOf()
{
    static ComponentTypeInfo info = []
    {
        ComponentTypeInfo i;
        i.name = DemangledName(typeid(T));
        i.hasStart = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
        i.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        i.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        i.hasAwake = !std::is_same_v<decltype(&T::Awake), void (Component::*)()>;
        i.hasOnEnable = !std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>;
        i.hasOnDisable = !std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>;
        i.hasOnDestroy = !std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>;
        return i;
    }();
    return info;
}

// Order value of a type, set by its registration; lower starts and updates first.
template <class T> void SetTypeOrder(int order)
{
    TypeInfoOf<T>().order = order;
}

} // namespace Engine
