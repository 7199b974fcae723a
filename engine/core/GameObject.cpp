#include "engine/core/GameObject.h"

#include "engine/core/World.h"

#include <algorithm>

namespace Engine
{

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject()
{
    // Children first, then components, so nothing outlives what it hangs from.
    children_.clear();
    components_.clear();
}

bool GameObject::persistent() const
{
    return scene_ && scene_->isPersistent();
}

void GameObject::SetActive(bool active)
{
    if (IsDead() || activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
    if (world_->building())
    {
        activeInHierarchy_ = false; // worked out for the whole scene once it is built
        world_->SyncIndex(this);
        return;
    }
    if (active && parentActive)
        world_->RunActivation(this);
    else if (!active && activeInHierarchy_)
        world_->RunDeactivation(this);
}

GameObject* GameObject::FindChild(std::string_view name) const
{
    for (const auto& c : children_)
        if (!c->IsDead() && c->name_ == name) return c.get();
    return nullptr;
}

void GameObject::SetAsLastSibling()
{
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
    if (it == siblings.end() || it + 1 == siblings.end()) return;
    std::rotate(it, it + 1, siblings.end());
    // The index ranks siblings by their keys: a fresh one puts it last there too.
    siblingKey_ = world_->NextSiblingKey();
    world_->ReindexSubtree(this);
}

void GameObject::SetParent(GameObject* newParent)
{
    if (newParent == parent_ || IsDead()) return;
    if (newParent && newParent->IsDead())
    {
        // It would be freed with that parent at the frame's end without a callback of its own.
        Log::Error("SetParent of '{0}' refused: the new parent '{1}' is destroyed", name_, newParent->name_);
        return;
    }
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    Scene* newScene = newParent ? newParent->scene_ : scene_;
    parent_ = newParent;
    siblingKey_ = world_->NextSiblingKey(); // last among its new siblings
    (newParent ? newParent->children_ : newScene->roots_).push_back(std::move(self));
    const std::uint32_t depth = newParent ? newParent->depth_ + 1 : 0;
    if (newScene != scene_ || depth != depth_)
    {
        std::vector<GameObject*> stack{this};
        while (!stack.empty())
        {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_ = newScene;
            o->depth_ = o->parent_ ? o->parent_->depth_ + 1 : 0;
            for (auto& c : o->children_)
                stack.push_back(c.get());
        }
    }
    world_->ReindexSubtree(this);
    bool nowActive = activeSelf_ && (!newParent || newParent->activeInHierarchy_);
    if (nowActive && !activeInHierarchy_)
        world_->RunActivation(this);
    else if (!nowActive && activeInHierarchy_)
        world_->RunDeactivation(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, const ComponentTypeInfo& type,
                                       bool runLifecycle)
{
    if (world_->quitting())
    {
        Log::Error("AddComponent {0} on '{1}' refused: the application is quitting", type.name, name_);
        return nullptr;
    }
    if (IsDead())
    {
        Log::Error("AddComponent {0} on '{1}' refused: the object is destroyed", type.name, name_);
        return nullptr;
    }
    Component* c = component.get();
    c->gameObject_ = this;
    c->type_ = &type; // the component's own type: the world's index keys on its id
    c->typeId_ = type.id;
    components_.push_back(std::move(component));
    world_->OnComponentCreated(c);
    if (runLifecycle) world_->ActivateAttached(c);
    return c;
}

} // namespace Engine
