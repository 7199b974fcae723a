/*
 * Brings up the event system when a canvas wakes and stretches a root canvas over the screen; also
 * runs pending layout rebuilds on request.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{

TOKIS_COMPONENT(Canvas, "Engine.Canvas", 0);

void Canvas::ForceUpdateCanvases(World& world)
{
    LayoutRebuilder::For(world).RebuildDirty();
}

void Canvas::Awake()
{
    EventSystem::For(world()); // what the canvas shows takes the pointer
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) rect = gameObject().AddComponent<RectTransform>();
    // A canvas under another rect keeps its own geometry.
    if (rect && !rect->parentRect()) rect->SetGeometry({0, 0}, {1, 1}, {0, 0}, {0, 0});
}

} // namespace Engine
