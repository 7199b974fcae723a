#pragma once
// The one walk that scene injection, the container's subtree injection and the content check share:
// every live component of a subtree or a scene, depth-first, parents before children, each object's
// components in order. A destroy-marked object's subtree and its components are dead, so they are
// left out.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeQuery.h"

#include <vector>

namespace Engine::DI
{

template <class F> void ForEachLiveComponent(GameObject* root, F&& f)
{
    if (root->IsDestroyMarked()) return;
    for (std::size_t i = 0; i < root->componentCount(); ++i)
        if (Component* c = root->component(i); !c->IsDead()) f(c);
    for (std::size_t i = 0; i < root->childCount(); ++i)
        ForEachLiveComponent(root->child(i), f);
}

template <class F> void ForEachLiveComponent(const Scene& scene, F&& f)
{
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        ForEachLiveComponent(scene.root(i), f);
}

// The live components of type T in the scene, in that order. Asked through the type's query, so
// each component costs a table load instead of a dynamic_cast that compares type names.
template <class T> std::vector<T*> LiveComponentsIn(const Scene& scene)
{
    TypeQuery& query = TypeQueryOf<T>();
    std::vector<T*> out;
    ForEachLiveComponent(scene,
                         [&](Component* c)
                         {
                             if (std::ptrdiff_t at = query.OffsetIn(c, c->typeId()); at != TypeQuery::kNotA)
                                 out.push_back(AdjustTo<T>(c, at));
                         });
    return out;
}

} // namespace Engine::DI
