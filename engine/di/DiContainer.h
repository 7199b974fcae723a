#pragma once
// The dependency-injection container: bindings by type (and optional id), looked up here first and
// then in the parent container, and injection of objects and components through their InjectFields
// visitor (see Injector.h).
//
// Bindings:
//   BindInstance<T>(object)  that very object; under a component type T it is held by handle, so a
//                            destroyed one is never handed out; under any other T (an interface a
//                            component implements included) by address, so it must outlive the
//                            container
//   BindSingle<T>()          one T made by this container (and injected from it) on the first
//                            request, from here or from any child; shared from then on
//   BindValue<T>(value)      a copy kept by the container
// Two bindings of one type and id in one container are an error for any injection that needs one
// of them, and the error names both sources; a child's binding shadows its parent's.
//
// A binding's source is the installer being run (set by the context), or the binding call's file
// and line.
//
// Stored install actions (InstallAction) are plain values: whoever keeps one runs it later against
// the container it is meant for.
//
// Instancing a subtree built elsewhere (a template): World::BuildDetached, then InjectGameObject,
// then World::ActivateBuilt; Instantiate does the three. Main thread only, like the objects.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/BindingError.h"
#include "engine/di/BindingList.h"
#include "engine/di/BindingText.h"
#include "engine/di/InjectableRegistry.h"
#include "engine/di/Injector.h"

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::DI
{

using InstallAction = std::function<void(DiContainer&)>;

template <class T> struct IsHandle : std::false_type
{
};
template <class T> struct IsHandle<Handle<T>> : std::true_type
{
};

class DiContainer
{
public:
    DiContainer(World& world, DiContainer* parent, std::string name);
    // A recording container: bindings only go to `record` (for DeclareBindings); nothing resolves.
    DiContainer(World& world, BindingList& record);
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;
    ~DiContainer();

    World& world() const { return *world_; }
    DiContainer* parent() const { return parent_; }
    const std::string& name() const { return name_; }
    bool recording() const { return record_ != nullptr; }

    // ---- bindings ------------------------------------------------------------------------------
    template <class T>
    requires(!IsHandle<T>::value) void BindInstance(T& object, std::string id = {},
                                                    std::source_location at = std::source_location::current())
    {
        if constexpr (std::is_base_of_v<Component, T>)
            BindInstance<T>(Handle<T>(&object), std::move(id), at);
        else
        {
            Binding& b = Add(KeyOf<T>(), std::move(id), BindingKind::Instance, at);
            b.instance = &object;
        }
    }
    template <class T>
    void BindInstance(Handle<T> component, std::string id = {},
                      std::source_location at = std::source_location::current())
    {
        static_assert(std::is_base_of_v<Component, T>, "only components are bound by handle");
        Binding& b = Add(KeyOf<T>(), std::move(id), BindingKind::Component, at, !component.Alive());
        b.component = Handle<Component>(component);
        b.cast = [](Component* c) -> void* { return static_cast<T*>(c); };
    }
    template <class T>
    void BindSingle(std::string id = {}, std::source_location at = std::source_location::current())
    {
        static_assert(!std::is_base_of_v<Component, T>, "a component is bound as an instance of an object");
        static_assert(std::is_default_constructible_v<T>, "the container makes single instances with T()");
        Binding& b = Add(KeyOf<T>(), std::move(id), BindingKind::Single, at);
        b.make = [](DiContainer& owner) -> std::shared_ptr<void>
        {
            auto made = std::make_shared<T>();
            owner.InjectPlain(*made, "single " + DemangledName(typeid(T)) + " of " + owner.name());
            return made;
        };
    }
    template <class T>
    void BindValue(T value, std::string id = {}, std::source_location at = std::source_location::current())
    {
        static_assert(!std::is_base_of_v<Component, T>, "a component is bound as an instance");
        Binding& b = Add(KeyOf<T>(), std::move(id), BindingKind::Value, at);
        b.object = std::make_shared<T>(std::move(value));
    }

    // Sets the source of the bindings made while it lives (the context names the installer).
    class SourceScope
    {
    public:
        // Held once for all the bindings it names: an installer makes several.
        SourceScope(DiContainer& container, std::string source)
            : container_(container),
              previous_(std::exchange(
                  container.source_,
                  source.empty() ? nullptr : std::make_shared<const std::string>(std::move(source))))
        {
        }
        ~SourceScope() { container_.source_ = std::move(previous_); }
        SourceScope(const SourceScope&) = delete;
        SourceScope& operator=(const SourceScope&) = delete;

    private:
        DiContainer& container_;
        std::shared_ptr<const std::string> previous_;
    };

    // What this container binds (not its parents), in binding order.
    std::vector<BindingDeclaration> Declarations() const;

    // ---- resolution ----------------------------------------------------------------------------
    // Throws BindingError when nothing is bound, two bindings compete, or the bound component is
    // destroyed.
    template <class T> T& Resolve(std::string_view id = {})
    {
        return *static_cast<T*>(ResolveAddress(KeyOf<T>(), id, true));
    }
    // Null when nothing is bound or the bound component is destroyed; competing bindings still throw.
    template <class T> T* TryResolve(std::string_view id = {})
    {
        return static_cast<T*>(ResolveAddress(KeyOf<T>(), id, false));
    }

    // ---- injection -----------------------------------------------------------------------------
    // Sets the injected fields of a plain object or an existing component (before its start), then
    // runs its injection method. Throws BindingError naming every field that failed.
    template <class T> void Inject(T& object)
    {
        if constexpr (std::is_base_of_v<Component, T>)
        {
            RegisterInjectable<T>();
            InjectComponent(object);
        }
        else
            InjectPlain(object, "object of type " + DemangledName(typeid(T)));
    }
    // A component, by its dynamic type's registration.
    void InjectComponent(Component& component);
    // Every component of a built subtree that has not woken yet, inactive objects included.
    void InjectGameObject(GameObject* root);
    // For context builds: appends problems to `errors` instead of throwing; false when any.
    bool TryInject(Component& component, std::vector<std::string>& errors);
    // The same for a component whose registration the caller looked up (InjectableRegistry::Find).
    bool TryInjectAs(Component& component, const InjectableType& type, std::vector<std::string>& errors);

    // Builds with `build` (which returns the one root it made under `parent`, or as a root of the
    // active scene), injects the whole subtree, then wakes and enables it. On a binding error the
    // subtree is destroyed before any wake and BindingError is thrown.
    GameObject* Instantiate(const std::function<GameObject*(World&, GameObject*)>& build,
                            GameObject* parent = nullptr);
    // Adds T to `object`, injects it, then wakes and enables it when the object is active. On a
    // binding error the component is destroyed before any wake and BindingError is thrown.
    template <class T, class... Args> T* AddComponent(GameObject* object, Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        RegisterInjectable<T>();
        RequireLive("AddComponent");
        Component* c =
            object->AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), TypeInfoOf<T>(),
                                    /*runLifecycle*/ false);
        if (!c) return nullptr; // refused, and logged, by the object
        std::vector<std::string> errors;
        if (!TryInject(*c, errors))
        {
            object->world().Destroy(c);
            throw BindingError(Join(errors));
        }
        object->world().ActivateAttached(c);
        return static_cast<T*>(c);
    }

private:
    friend class Injector;

    // From the engine's block pool: a scene's container makes and drops dozens with the scene.
    struct Binding
    {
        static void* operator new(std::size_t size) { return PooledNew(size); }
        static void operator delete(void* p, std::size_t size) noexcept { PooledDelete(p, size); }

        const std::type_info* type = nullptr;
        std::size_t typeHash = 0; // type->hash_code(): a lookup compares names only where it matches
        std::string id;
        BindingKind kind = BindingKind::Instance;
        std::shared_ptr<const std::string> source; // never null
        const std::string& Source() const { return *source; }
        bool emptyReference = false;
        void* instance = nullptr;
        Handle<Component> component;
        void* (*cast)(Component*) = nullptr;
        std::shared_ptr<void> object; // the value, or the single once made
        std::shared_ptr<void> (*make)(DiContainer& owner) = nullptr;
        bool making = false;
    };
    struct Lookup
    {
        Binding* binding = nullptr;
        DiContainer* owner = nullptr;
        bool competing = false; // owner holds several: CompetingText names them
    };

    Binding& Add(const TypeKey& key, std::string id, BindingKind kind, const std::source_location& at,
                 bool emptyReference = false);
    Lookup Find(const TypeKey& key, std::string_view id);
    // The problem of a lookup that met several bindings of `key` and `id` here.
    std::string CompetingText(const TypeKey& key, std::string_view id) const;
    // The object a binding stands for; null for a destroyed or unset component. Makes a single.
    void* AddressOf(Binding& binding);
    void* ResolveAddress(const TypeKey& key, std::string_view id, bool required);
    std::string ChainText() const;
    void RequireLive(const char* what) const;

    template <class T> void InjectPlain(T& object, const std::string& where)
    {
        if constexpr (HasInjectFields<T> || HasInjectMethod<T>)
        {
            RequireLive("Inject");
            std::vector<std::string> errors;
            if constexpr (HasInjectFields<T>)
            {
                Injector in(*this, where, errors);
                object.InjectFields(in);
            }
            if (!errors.empty()) throw BindingError(Join(errors));
            if constexpr (HasInjectMethod<T>) object.Inject();
        }
    }

    World* world_;
    DiContainer* parent_ = nullptr;
    std::string name_;
    BindingList* record_ = nullptr;
    std::shared_ptr<const std::string> source_; // null: none set
    std::vector<std::unique_ptr<Binding>> bindings_;
    // The bindings by type hash, open addressed (linear probing, never more than half full): a
    // lookup walks only the run of slots from its hash's home to the first empty one, and every
    // binding of that hash lies in it, as none is ever taken out.
    struct HashSlot
    {
        std::size_t hash = 0;
        std::uint32_t index = kEmptySlot; // into bindings_
    };
    static constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;
    void IndexBinding(std::uint32_t index);
    std::vector<HashSlot> byHash_;
};

} // namespace Engine::DI
