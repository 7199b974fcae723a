#pragma once
// What the engine knows of a component type: its name, its start/update order value and whether
// it takes part in the update and late-update passes at all.

#include <string>
#include <typeinfo>

namespace Engine
{

class Component;

struct ComponentTypeInfo
{
    std::string name;
    int order = 0;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
};

std::string DemangledName(const std::type_info& type);

template <class T> ComponentTypeInfo& TypeInfoOf()
{
    static ComponentTypeInfo info = []
    {
        ComponentTypeInfo i;
        i.name = DemangledName(typeid(T));
        i.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        i.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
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
