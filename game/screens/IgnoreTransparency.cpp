/*
 * Sets the image's alpha threshold for hit tests to 1.0 once, at start, so a pixel with alpha 0.99
 * takes no click. An object without an image just gets a warning in the log.
 */
#include "game/screens/IgnoreTransparency.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Image.h"

namespace GameUI
{

void IgnoreTransparency::Start()
{
    if (Engine::Image* image = GetComponent<Engine::Image>())
        image->SetAlphaHitTestMinimumThreshold(1.0f);
    else
        Engine::Log::Warning("IgnoreTransparency on '{0}' has no image", gameObject().name());
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::IgnoreTransparency, "GameUI.IgnoreTransparency", 0);
