#pragma once
// A scene object: a name, an active flag, a parent and children, and the components it owns.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeQuery.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class Component;
class Scene;
class World;

struct ObjectFlags
{
    bool persistent = false; // kept across scene loads
    bool hidden = false;     // created hidden and unsaved (library services)
};

class GameObject : public HandleTarget
{
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    bool hidden() const { return flags_.hidden; }
    bool persistent() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs inside the call: the wakes of the whole subtree (parents first), then its enables.
    void SetActive(bool active);
    // Destroy-marked: dead for every lookup, callback and handle from the mark on.
    bool IsDestroyMarked() const { return IsDead(); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // Objects on layers; the pointer raycast and cameras filter by it.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return children_[i].get(); }
    GameObject* FindChild(std::string_view name) const;
    // Moves this object under `newParent` (null: a root of its scene), keeping its place last.
    void SetParent(GameObject* newParent);
    // Moves this object to the end of its parent's children (or of its scene's roots).
    void SetAsLastSibling();

    // Added to an active object, the component wakes and enables inside the call.
    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    std::size_t componentCount() const { return components_.size(); }
    Component* component(std::size_t i) const { return components_[i].get(); }

    // For the engine and the injection container: with `runLifecycle` false the caller injects the
    // component and then calls World::ActivateAttached.
    Component* AttachComponent(std::unique_ptr<Component> component, const struct ComponentTypeInfo& type,
                               bool runLifecycle = true);
    // Room for `count` components in all, for builds that know how many they attach.
    void ReserveComponents(std::size_t count) { components_.reserve(count); }
    // Room for `count` children in all, likewise.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }

private:
    friend class World;
    friend class Scene;
    friend class ComponentIndex;
    GameObject(World& world, std::string name);

    World* world_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::string name_;
    ObjectFlags flags_;
    Transform transform_{*this};
    int layer_ = 0;
    std::uint32_t depth_ = 0;      // objects above it: scene-order comparisons climb by it
    std::uint64_t siblingKey_ = 0; // its place among its siblings (ComponentIndex.h)
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    PooledVector<std::unique_ptr<GameObject>> children_;
    PooledVector<std::unique_ptr<Component>> components_;
};

} // namespace Engine

#include "engine/core/Component.h"

namespace Engine
{

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(
        AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), TypeInfoOf<T>()));
}

namespace Detail
{
// GetComponent<T> where a component's type has no answer yet: learns it on the way.
template <class T>
[[gnu::noinline]] T* FirstComponentLearning(const PooledVector<std::unique_ptr<Component>>& components,
                                            TypeQuery& query)
{
    for (const auto& c : components)
        if (!c->IsDead())
            if (std::ptrdiff_t at = query.OffsetIn(c.get(), c->typeId()); at != TypeQuery::kNotA)
                return AdjustTo<T>(c.get(), at);
    return nullptr;
}
} // namespace Detail

template <class T> T* GameObject::GetComponent() const
{
    TypeQuery& query = TypeQueryOf<T>();
    // The answers are read once: nothing in the walk can add to them until a type without one ends it.
    const std::ptrdiff_t* known = query.known();
    const std::size_t count = query.knownCount();
    for (const auto& c : components_)
    {
        Component* p = c.get();
        if (p->IsDead()) continue;
        const std::uint32_t id = p->typeId();
        const std::ptrdiff_t at = id < count ? known[id] : TypeQuery::kUnknown;
        if (at == TypeQuery::kNotA) continue;
        if (at == TypeQuery::kUnknown) return Detail::FirstComponentLearning<T>(components_, query);
        return AdjustTo<T>(p, at);
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const
{
    TypeQuery& query = TypeQueryOf<T>();
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsDead())
            if (std::ptrdiff_t at = query.OffsetIn(c.get(), c->typeId()); at != TypeQuery::kNotA)
                out.push_back(AdjustTo<T>(c.get(), at));
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (!child->IsDead())
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

} // namespace Engine
