/*
 * Takes one axis of the preferred size from the first component on the object that has an answer,
 * so values from different components are never added up or compared.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine
{

float LayoutUtility::GetPreferredSize(const RectTransform& rect, RectAxis axis)
{
    bool horizontal = axis == RectAxis::Horizontal;
    GameObject& o = rect.gameObject();
    if (LayoutElement* e = o.GetComponent<LayoutElement>(); e && e->IsActiveAndEnabled())
    {
        float v = horizontal ? e->preferredWidth() : e->preferredHeight();
        // A negative value counts as unset, while 0 is a real answer and ends the search here.
        if (v >= 0) return v;
    }
    if (LayoutGroup* g = o.GetComponent<LayoutGroup>(); g && g->IsActiveAndEnabled())
        return g->PreferredSize(axis);
    for (Graphic* g : o.GetComponents<Graphic>())
    {
        Vec2 size;
        if (g->IsActiveAndEnabled() && g->PreferredSize(size)) return horizontal ? size.x : size.y;
    }
    return 0;
}

} // namespace Engine
