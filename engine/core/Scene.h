#pragma once
// A loaded scene: owns its root objects.

#include "engine/core/BlockPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class GameObject;
class World;

class Scene
{
public:
    const std::string& name() const { return name_; }
    bool isPersistent() const { return persistent_; }
    std::size_t rootCount() const { return roots_.size(); }
    GameObject* root(std::size_t i) const { return roots_[i].get(); }
    GameObject* FindRoot(std::string_view name) const;
    // Depth-first, parents before children, roots in order.
    template <class F> void ForEachObject(F&& f) const;

private:
    friend class World;
    friend class GameObject;
    friend class ComponentIndex;
    Scene(World& world, std::string name, bool persistent, std::uint64_t order)
        : world_(&world), name_(std::move(name)), persistent_(persistent), order_(order)
    {
    }

    World* world_;
    std::string name_;
    bool persistent_;
    std::uint64_t order_; // scenes are listed in the order they were made
    PooledVector<std::unique_ptr<GameObject>> roots_;
};

} // namespace Engine

#include "engine/core/GameObject.h"

namespace Engine
{
namespace detail
{
template <class F> void VisitTree(GameObject* object, F& f)
{
    f(object);
    for (std::size_t i = 0; i < object->childCount(); ++i)
        VisitTree(object->child(i), f);
}
} // namespace detail

template <class F> void Scene::ForEachObject(F&& f) const
{
    for (std::size_t i = 0; i < roots_.size(); ++i)
        detail::VisitTree(roots_[i].get(), f);
}
} // namespace Engine
