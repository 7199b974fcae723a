#pragma once
// Component types by the name authored data gives them ("Gameplay.ChoicePuzzle" for
// Gameplay::ChoicePuzzle): how to make one, how to read its fields (its field visitor, base types'
// fields first), its named actions for event bindings (ActionList.h) and its start-order value.
//
// A type registers in ONE line beside its code, in its .cpp:
//
//     TOKIS_COMPONENT(Gameplay::ChoicePuzzle, "Gameplay.ChoicePuzzle", /*order*/ 0);
//
// which sets the engine's type info (name and order) too. The registration is a static object
// that nothing references, so our libraries are linked whole (tokis_link in CMakeLists.txt); a
// type that is missing shows as "unknown component type" in the content checker.
//
// A registered type is default-constructible; its constructor must not reach for its object or
// the world (scene files construct components before the old scene is torn down).
//
// A type whose authored fields need turning into run-time state once its object exists (a
// label's parsed text, a rectangle's place from its anchored position, an asset reference handed
// to the run-time holder) has `void OnFieldsApplied()`: scene and template builds call it for every
// component they made, parents' first, after the objects and references exist and before
// injection and wake. Code-made components never get it.
//
// Instancing a template after its first reads nothing: each component is a fresh construction with
// the authored fields of the template's first read copied in (FieldCopier.h), its references
// re-pointed at the new instance (ReferenceWalk.h). A type for which that would not give what a
// read of the text gives says `static constexpr bool kCopiedFromTemplates = false;` and is read
// from the text at every instancing.

#include "engine/core/Component.h"
#include "engine/data/ActionList.h"
#include "engine/data/FieldCopier.h"
#include "engine/data/FieldReader.h"
#include "engine/data/ReferenceWalk.h"
#include "engine/data/RegistrationMacros.h"
#include "engine/di/InjectableRegistry.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine
{

struct ComponentRegistration
{
    std::string name;
    ComponentTypeInfo* typeInfo = nullptr;
    const std::type_info* type = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;
    void (*readFields)(Component&, const nlohmann::ordered_json& fields, FieldReadContext& ctx) = nullptr;
    // The fields read from the text at `in` (ReadFieldsText): true when they read cleanly.
    bool (*readFieldsText)(Component&, Json::Detail::JsonTextParser& in, FieldReadContext& ctx) = nullptr;
    ActionTable actions; // "SetEnabled" first, then the type's own
    int order = 0;
    void (*fieldsApplied)(Component&) = nullptr; // the type's OnFieldsApplied, if it has one
    // A fresh instance with the fields of another (null: it cannot be copied); null for a type that
    // is read from the text at every instancing.
    std::unique_ptr<Component> (*copy)(const Component&) = nullptr;
    void (*walkReferences)(Component&, ReferenceWalk&) = nullptr;
    // True when the type's fields can hold no object or component id (nor asset or binding):
    // worked out once per type, from its first instance. Null counts as false.
    bool (*plainFields)(Component&) = nullptr;
};

class ComponentRegistry
{
public:
    // The registry TOKIS_COMPONENT fills; tools and fuzzers may keep their own.
    static ComponentRegistry& Global();

    template <class T> const ComponentRegistration& Register(std::string name, int order);

    const ComponentRegistration* Find(std::string_view name) const;
    const ComponentRegistration* Find(const std::type_info& type) const;
    // In registration order.
    std::vector<const ComponentRegistration*> All() const;
    // Registration mistakes (a name taken twice), reported by the content checker.
    const std::vector<std::string>& errors() const { return errors_; }

private:
    const ComponentRegistration& Insert(std::unique_ptr<ComponentRegistration> entry);

    std::vector<std::unique_ptr<ComponentRegistration>> entries_;
    // Type names share prefixes ("Engine."): hashed from their length and first and last bytes
    // rather than every byte, since a scene load looks up each component's type.
    struct NameHash
    {
        std::size_t operator()(std::string_view name) const noexcept;
    };
    // Names in an open-addressed table (a power of two of slots, at most half full), each with its
    // hash, so a lookup is mostly one slot, one hash compare and one compare of the name. The slot
    // holds the name's place in names_, where every name is copied side by side: a lookup compares
    // the name without reaching into its registration, and the few kilobytes of names stay together.
    struct NameSlot
    {
        std::size_t hash = 0;
        const ComponentRegistration* entry = nullptr;
        std::uint32_t nameAt = 0;
        std::uint32_t nameSize = 0;
    };
    const NameSlot& FindSlot(std::string_view name, std::size_t hash) const;
    NameSlot& FindSlot(std::string_view name, std::size_t hash);
    void PlaceName(const ComponentRegistration* entry, std::size_t nameAt);
    std::vector<NameSlot> byName_;
    std::string names_; // every registered name, in registration order, side by side
    std::vector<std::string> errors_;
};

// The built-in actions of objects ("SetActive").
const ActionTable& ObjectActions();

template <class T> const ComponentRegistration& ComponentRegistry::Register(std::string name, int order)
{
    static_assert(std::is_base_of_v<Component, T>, "only components register here");
    static_assert(std::is_default_constructible_v<T>, "a registered component is default-constructible");
    auto entry = std::make_unique<ComponentRegistration>();
    entry->name = std::move(name);
    entry->typeInfo = &TypeInfoOf<T>();
    entry->type = &typeid(T);
    entry->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    entry->readFields = [](Component& c, const nlohmann::ordered_json& fields, FieldReadContext& ctx)
    { ReadFields(fields, static_cast<T&>(c), ctx); };
    entry->readFieldsText = [](Component& c, Json::Detail::JsonTextParser& in, FieldReadContext& ctx)
    { return ReadFieldsText(in, static_cast<T&>(c), ctx); };
    entry->order = order;
    if constexpr (requires(T & t) { t.OnFieldsApplied(); })
        entry->fieldsApplied = [](Component& c) { static_cast<T&>(c).OnFieldsApplied(); };
    if constexpr (!requires { requires !T::kCopiedFromTemplates; }) entry->copy = &CopyComponent<T>;
    entry->walkReferences = [](Component& c, [[maybe_unused]] ReferenceWalk& walk)
    {
        if constexpr (HasFields<T>) static_cast<T&>(c).Fields(walk);
    };
    entry->plainFields = [](Component& c)
    {
        static const bool plain = [&c]
        {
            Detail::PlainProbe probe;
            if constexpr (HasFields<T>) static_cast<T&>(c).Fields(probe);
            return probe.plain;
        }();
        return plain;
    };
    ActionList<T> actions(entry->actions);
    actions.Add("SetEnabled", &Component::SetEnabled);
    if constexpr (requires(ActionList<T> & a) { T::Actions(a); }) T::Actions(actions);
    const ComponentRegistration& kept = Insert(std::move(entry));
    if (*kept.type == typeid(T))
    {
        TypeInfoOf<T>().name = kept.name;
        SetTypeOrder<T>(order);
    }
    return kept;
}

template <class T> struct ComponentRegistrar
{
    ComponentRegistrar(const char* name, int order)
    {
        ComponentRegistry::Global().Register<T>(name, order);
        DI::RegisterInjectable<T>(); // scene injection knows components by their dynamic type only
    }
};

} // namespace Engine

#define TOKIS_COMPONENT(Type, Name, Order)                                                                   \
    static const ::Engine::ComponentRegistrar<Type> TOKIS_REGISTRATION_CONCAT(tokisComponentRegistrar_,      \
                                                                              __LINE__)(Name, Order)
