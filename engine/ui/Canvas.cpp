#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{

void Canvas::ForceUpdateCanvases(World& world)
{
    LayoutRebuilder::For(world).RebuildDirty();
}

void Canvas::Awake()
{
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) rect = gameObject().AddComponent<RectTransform>();
    if (rect && !rect->parentRect()) rect->SetGeometry({0, 0}, {1, 1}, {0, 0}, {0, 0});
}

} // namespace Engine
