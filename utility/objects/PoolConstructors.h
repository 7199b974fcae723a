#pragma once
// Pools of scene objects built from settings. The copied "template" is a template asset (the
// engine's copyable scene object); each copy goes under `parent` (none: a root of the active scene),
// and after each copy the live objects of persistentLastSiblings are moved, in order, to the end of
// their parents' child lists. The pool's callbacks activate, deactivate and destroy the item's object.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/AssetRef.h"
#include "engine/data/TemplateAsset.h"
#include "engine/data/TemplateInstancer.h"
#include "utility/objects/ObjectPool.h"

#include <memory>
#include <vector>

namespace Norvale::Objects
{

namespace Detail
{
inline Engine::GameObject* ObjectOf(Engine::GameObject* object)
{
    return object;
}
inline Engine::GameObject* ObjectOf(Engine::Component* component)
{
    return component ? &component->gameObject() : nullptr;
}

template <class T> std::unique_ptr<ObjectPool<T>> MakeScenePool(std::function<T*()> factory, int poolLimit)
{
    return std::make_unique<ObjectPool<T>>(
        std::move(factory), [](T* item) { ObjectOf(item)->SetActive(true); },
        [](T* item) { ObjectOf(item)->SetActive(false); },
        [](T* item)
        {
            Engine::GameObject* object = ObjectOf(item);
            object->world().Destroy(object);
        },
        poolLimit);
}
} // namespace Detail

// A pool of `U` components whose items are copies of `templateAsset` (its root carries a U).
template <class U>
std::unique_ptr<ObjectPool<U>> CreateComponentPool(Engine::World& world,
                                                   const Engine::TemplateAsset& templateAsset,
                                                   Engine::GameObject* parent = nullptr, int poolLimit = -1)
{
    Engine::Handle<Engine::GameObject> under(parent);
    return Detail::MakeScenePool<U>(
        [&world, &templateAsset, under]
        { return Engine::TemplateInstancer::Instantiate<U>(world, templateAsset, under.Get()); },
        poolLimit);
}

template <class U>
std::unique_ptr<ObjectPool<U>> CreateComponentPool(std::function<U*()> factory, int poolLimit = -1)
{
    return Detail::MakeScenePool<U>(std::move(factory), poolLimit);
}

template <class T> class PoolConstructorBase
{
public:
    Engine::AssetRef<Engine::TemplateAsset> templateAsset;
    Engine::Handle<Engine::GameObject> parent;
    int poolSizeLimit = -1;
    std::vector<Engine::Handle<Engine::GameObject>> persistentLastSiblings;

    template <class V> void Fields(V& v)
    {
        v("template", templateAsset);
        v("parent", parent);
        v("poolSizeLimit", poolSizeLimit);
        v("persistentLastSiblings", persistentLastSiblings);
    }

    bool IsValid() const { return static_cast<bool>(templateAsset); }
    explicit operator bool() const { return IsValid(); }

    std::unique_ptr<ObjectPool<T>> CreatePool(Engine::World& world,
                                              std::function<void(T*)> onInstantiated = {}) const
    {
        auto asset = templateAsset;
        auto under = parent;
        auto lastSiblings = persistentLastSiblings;
        return Detail::MakeScenePool<T>(
            [&world, asset, under, lastSiblings, onInstantiated]() -> T*
            {
                if (!asset) return nullptr;
                Engine::GameObject* root =
                    Engine::TemplateInstancer::Instantiate(world, *asset.Get(), under.Get());
                T* item = nullptr;
                if constexpr (std::is_same_v<T, Engine::GameObject>)
                    item = root;
                else
                    item = root ? root->GetComponent<T>() : nullptr;
                for (const auto& sibling : lastSiblings)
                    if (Engine::GameObject* s = sibling.Get()) s->SetAsLastSibling();
                if (item && onInstantiated) onInstantiated(item);
                return item;
            },
            poolSizeLimit);
    }
};

template <class T> class ComponentPoolConstructor final : public PoolConstructorBase<T>
{
};

class SceneObjectPoolConstructor final : public PoolConstructorBase<Engine::GameObject>
{
};

} // namespace Norvale::Objects
