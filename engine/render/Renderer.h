#pragma once
// The base of components that would draw something: a sorting order and a material.
//
// Materials are shared assets (std::shared_ptr). `sharedMaterial()` is whatever the renderer
// points at. `material()` is the renderer's own: on the first access after a shared material was
// set it is replaced by a copy named "<name> (Instance)" (changes then touch this renderer only);
// later accesses return that copy. SetMaterial makes the given material the renderer's own, with
// no copy. Without a material, both are null.
//
// Authored (by the renderers deriving from it): "sortingOrder" and "sharedMaterial", an
// Engine.Material asset file set as the shared material once the scene's objects exist.

#include "engine/core/Component.h"
#include "engine/data/AssetRef.h"
#include "engine/render/Material.h"

#include <memory>

namespace Engine
{

class Renderer : public Component
{
public:
    int sortingOrder = 0;

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::shared_ptr<Material>& material();
    void SetMaterial(std::shared_ptr<Material> material);
    // The renderer holds a material of its own (a copy made by material(), or one set by SetMaterial).
    bool hasOwnMaterial() const { return own_; }

    template <class V> void Fields(V& v)
    {
        v("sortingOrder", sortingOrder);
        v("sharedMaterial", authoredMaterial_);
    }
    void OnFieldsApplied();

private:
    AssetRef<Material> authoredMaterial_;
    std::shared_ptr<Material> material_;
    bool own_ = false;
};

} // namespace Engine
