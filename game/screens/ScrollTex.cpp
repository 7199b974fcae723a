/*
 * Sets the main texture offset from the clock's time on every update, so nothing is accumulated
 * between frames. An object without a renderer or material is left alone.
 */
#include "game/screens/ScrollTex.h"

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace GameUI
{

void ScrollTex::Update()
{
    Engine::Renderer* renderer = GetComponent<Engine::Renderer>();
    Engine::Material* material = renderer ? renderer->material().get() : nullptr;
    if (!material) return;
    // At time 3 the default speeds of 0.5 give the offset {1.5, 1.5}.
    const auto t = static_cast<float>(world().clock().time());
    material->SetMainTextureOffset({t * ScrollX, t * ScrollY});
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ScrollTex, "GameUI.ScrollTex", 0);
