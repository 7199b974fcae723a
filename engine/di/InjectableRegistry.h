#pragma once
// Type-erased injection of components: scene injection and the content check only know a component
// by its dynamic type, so each injectable component type registers here once (the scene-file
// component registration and DiContainer::AddComponent do it).

#include "engine/di/Injector.h"

#include <cstdint>
#include <typeinfo>

namespace Engine::DI
{

struct InjectableType
{
    void (*fields)(Component& component, Injector& in) = nullptr;
    void (*method)(Component& component) = nullptr; // the injection method, or null
};

class InjectableRegistry
{
public:
    static void Add(const std::type_info& type, InjectableType entry);
    // The same for a component type, also kept by its component type id (TypeInfoOf<T>().id).
    static void Add(const std::type_info& type, std::uint32_t componentTypeId, InjectableType entry);
    // A component type with nothing to inject, known to have none by its component type id.
    static void AddNothing(const std::type_info& type, std::uint32_t componentTypeId);
    // Null for a type that has nothing to inject or was never registered.
    static const InjectableType* Find(const std::type_info& type);
    // The same for a component's dynamic type, remembered by its component type id.
    static const InjectableType* Find(const Component& component);
    // Bumped by each registration: answers worked out at one generation hold while it stays.
    static unsigned Generation();
};

// Whether T injects anything is known from T itself, so a type with nothing to inject is
// registered as such too: a lookup of one of its components answers from its type id.
template <class T> void RegisterInjectable()
{
    static_assert(std::is_base_of_v<Component, T>);
    static const bool once = []
    {
        if constexpr (HasInjectFields<T> || HasInjectMethod<T>)
        {
            InjectableType entry;
            if constexpr (HasInjectFields<T>)
                entry.fields = [](Component& c, Injector& in) { static_cast<T&>(c).InjectFields(in); };
            if constexpr (HasInjectMethod<T>)
                entry.method = [](Component& c) { static_cast<T&>(c).Inject(); };
            InjectableRegistry::Add(typeid(T), TypeInfoOf<T>().id, entry);
        }
        else
            InjectableRegistry::AddNothing(typeid(T), TypeInfoOf<T>().id);
        return true;
    }();
    (void)once;
}

} // namespace Engine::DI
