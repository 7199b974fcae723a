#pragma once
// Bindings an installer would make, without the objects: what the content check resolves injected
// fields against without running the game. Filled by a recording container (MonoInstaller's default
// DeclareBindings) or by hand in an installer that cannot install without the running game.

#include "engine/core/Component.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace Engine::DI
{

enum class BindingKind
{
    Instance,  // a plain object under its type
    Component, // a component, held by handle
    Single,    // made once by the container that holds the binding
    Value      // a copy kept by the container
};

const char* ToString(BindingKind kind);

struct BindingDeclaration
{
    const std::type_info* type = nullptr;
    std::string id;
    BindingKind kind = BindingKind::Instance;
    std::string source;
    bool emptyReference = false; // a component binding whose handle is unset or dead
};

struct BindingList
{
    // The source given to declarations added from now on (the installer being declared).
    std::string source;

    template <class T> void Instance(std::string id = {})
    {
        Add(typeid(T), std::move(id),
            std::is_base_of_v<Engine::Component, T> ? BindingKind::Component : BindingKind::Instance);
    }
    // An authored component reference: an unset or dead one is reported to the fields it serves.
    template <class T> void Instance(const Engine::Handle<T>& reference, std::string id = {})
    {
        Add(typeid(T), std::move(id), BindingKind::Component, !reference.Alive());
    }
    template <class T> void Single(std::string id = {})
    {
        Add(typeid(T), std::move(id), BindingKind::Single);
    }
    template <class T> void Value(std::string id = {}) { Add(typeid(T), std::move(id), BindingKind::Value); }

    void Add(const std::type_info& type, std::string id, BindingKind kind, bool emptyReference = false)
    {
        entries.push_back({&type, std::move(id), kind, source, emptyReference});
    }
    void Add(BindingDeclaration declaration) { entries.push_back(std::move(declaration)); }

    std::vector<BindingDeclaration> entries;
};

} // namespace Engine::DI
