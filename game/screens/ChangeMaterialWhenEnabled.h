#pragma once
// Gives a renderer another material each time this component is enabled.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"

namespace Engine
{
class Material;
class Renderer;
} // namespace Engine

namespace GameUI
{

class ChangeMaterialWhenEnabled : public Engine::Component
{
public:
    Engine::AssetRef<Engine::Material> newMaterial;
    Engine::Handle<Engine::Renderer> targetObject;

    template <class V> void Fields(V& v)
    {
        v("newMaterial", newMaterial);
        v("targetObject", targetObject);
    }

    void OnEnable() override;
};

} // namespace GameUI
