/*
 * Puts the shared material on the target renderer at each enabling; without a target no material
 * is set, but the log line is still written.
 */
#include "game/screens/ChangeMaterialWhenEnabled.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace GameUI
{

void ChangeMaterialWhenEnabled::OnEnable()
{
    if (Engine::Renderer* target = targetObject.Get()) target->SetSharedMaterial(newMaterial.Shared());
    Engine::Log::Info("material changed");
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ChangeMaterialWhenEnabled, "GameUI.ChangeMaterialWhenEnabled", 0);
