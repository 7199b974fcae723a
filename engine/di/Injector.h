#pragma once
// The field visitor that injectable types list their injected fields to, base types first:
//
//     template <class I> void InjectFields(I& in)
//     {
//         Base::InjectFields(in);
//         in.Required("levelManager", levelManager);     // Handle<LevelManager>: a component
//         in.Optional("startingPuzzle", startingPuzzle); // int: a value, kept when nothing is bound
//         in.Required("account", account);               // PlayerAccount*: an application-lifetime
//     }                                                  //   object or a single shared instance
//
// Field kinds, by the field's type:
//   Handle<T>    a component bound under T (components are only ever held by handle)
//   T*           a plain object bound as an instance, a single shared instance or a value; a single or
//                a value lives as long as the container that holds the binding (the application for
//                the project context, the scene for a scene context), an instance as long as its
//                binder keeps it, which must be at least as long
//   DiContainer* the container of the context that injects this object (never looked up)
//   anything else a copy of the bound value or instance (int, records)
// An optional id (third argument) picks a binding made under that id.
//
// A member `void Inject()` (the injection method) runs once every field is set.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine::DI
{

class DiContainer;

// A type as bindings are looked up by: its type_info and that type_info's hash, worked out once per
// type, since the hash walks the type's whole name.
struct TypeKey
{
    const std::type_info* type;
    std::size_t hash;
};
template <class T> const TypeKey& KeyOf()
{
    static const TypeKey key{&typeid(T), typeid(T).hash_code()};
    return key;
}

enum class FieldKind
{
    Handle,
    Pointer,
    Value,
    Container
};

struct FieldSpec
{
    std::string name;
    std::string id;
    bool required = false;
    FieldKind kind = FieldKind::Value;
    const std::type_info* boundType = nullptr; // the type looked up
    const std::type_info* fieldType = nullptr; // the field as declared
};

namespace detail
{
template <class T> struct FieldTraits
{
    using Bound = T;
    static constexpr FieldKind kind = FieldKind::Value;
    static_assert(!std::is_base_of_v<Component, T>, "a component is injected as Handle<T>");
    static_assert(std::is_copy_assignable_v<T>, "a value field must be copy-assignable");
};
template <class T> struct FieldTraits<T*>
{
    using Bound = std::remove_cv_t<T>;
    static constexpr FieldKind kind = FieldKind::Pointer;
    static_assert(!std::is_base_of_v<Component, Bound>, "a component is injected as Handle<T>, never as T*");
};
template <class T> struct FieldTraits<Handle<T>>
{
    using Bound = T;
    static constexpr FieldKind kind = FieldKind::Handle;
    static_assert(std::is_base_of_v<Component, T>, "Handle<T> fields are for components");
};
template <> struct FieldTraits<DiContainer*>
{
    using Bound = DiContainer;
    static constexpr FieldKind kind = FieldKind::Container;
};
} // namespace detail

class Injector
{
public:
    // Injects from `container`; problems are appended to `errors`, each starting with `where`.
    Injector(DiContainer& container, std::string where, std::vector<std::string>& errors)
        : container_(&container), where_(std::move(where)), errors_(&errors)
    {
    }
    // The same for a component, described (scene, object path, type) only when there is a problem.
    Injector(DiContainer& container, const Component& component, std::vector<std::string>& errors)
        : container_(&container), component_(&component), errors_(&errors)
    {
    }
    // Only lists the fields (for the content check); nothing is written.
    explicit Injector(std::vector<FieldSpec>& record) : record_(&record) {}

    template <class T> void Required(std::string_view name, T& field, std::string_view id = {})
    {
        Visit(name, field, id, true);
    }
    template <class T> void Optional(std::string_view name, T& field, std::string_view id = {})
    {
        Visit(name, field, id, false);
    }

private:
    template <class T> void Visit(std::string_view name, T& field, std::string_view id, bool required)
    {
        using Traits = detail::FieldTraits<T>;
        using Bound = typename Traits::Bound;
        const FieldView view{name, id, required, Traits::kind, &KeyOf<Bound>(), &typeid(T)};
        if (record_)
        {
            record_->push_back(view.Spec());
            return;
        }
        if constexpr (Traits::kind == FieldKind::Container)
            field = container_;
        else
        {
            void* address = Resolve(view);
            if (!address) return;
            if constexpr (Traits::kind == FieldKind::Value)
                field = *static_cast<const Bound*>(address);
            else if constexpr (Traits::kind == FieldKind::Pointer)
                field = static_cast<Bound*>(address);
            else
                field = T(static_cast<Bound*>(address));
        }
    }

    // A field as visited; spelled out as a FieldSpec only to be recorded or named in a problem.
    struct FieldView
    {
        std::string_view name;
        std::string_view id;
        bool required;
        FieldKind kind;
        const TypeKey* bound;
        const std::type_info* fieldType;
        FieldSpec Spec() const
        {
            return {std::string(name), std::string(id), required, kind, bound->type, fieldType};
        }
    };

    // The bound object's address, or null (with an error for a required field) when there is none.
    void* Resolve(const FieldView& spec);
    const std::string& Where();

    DiContainer* container_ = nullptr;
    const Component* component_ = nullptr; // described into where_ on first need
    std::string where_;
    std::vector<std::string>* errors_ = nullptr;
    std::vector<FieldSpec>* record_ = nullptr;
};

// Types that list injected fields, and types with an injection method.
template <class T>
concept HasInjectFields = requires(T& object, Injector& in)
{
    object.InjectFields(in);
};
template <class T>
concept HasInjectMethod = requires(T& object)
{
    object.Inject();
};

} // namespace Engine::DI
