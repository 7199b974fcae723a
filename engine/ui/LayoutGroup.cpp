/*
 * Gives the layout groups their shared parts: settings that queue a rebuild when set, the choice
 * of children and the placing of one child. A derived group's Arrange can take the list from
 * LayoutChildren, which keeps child order, and pass each entry to PlaceChild.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/FinalComponent.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace Engine
{

void LayoutGroup::SetPadding(RectPadding p)
{
    padding_ = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(Alignment a)
{
    childAlignment_ = a;
    SetDirty();
}

void LayoutGroup::SetDirty()
{
    if (RectTransform* rect = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const
{
    std::vector<RectTransform*> out;
    GameObject& self = gameObject();
    out.reserve(self.childCount());
    for (std::size_t i = 0; i < self.childCount(); ++i)
    {
        GameObject* child = self.child(i);
        if (!child->activeInHierarchy() || child->IsDestroyMarked()) continue;
        RectTransform* rect = FinalComponentOf<RectTransform>(*child);
        if (!rect) continue;
        LayoutElement* element = child->GetComponent<LayoutElement>();
        // A disabled LayoutElement has no say: its child takes part even with ignoreLayout on.
        if (element && element->IsActiveAndEnabled() && element->ignoreLayout()) continue;
        out.push_back(rect);
    }
    return out;
}

void LayoutGroup::PlaceChild(RectTransform& child, Vec2 inset, Vec2 size)
{
    Vec2 current = child.size();
    Vec2 s{size.x < 0 ? current.x : size.x, size.y < 0 ? current.y : size.y};
    Vec2 pivot = child.pivot();
    // Anchored y grows upwards, hence the minus signs: inset (10, 20), size 50 x 30 and pivot
    // (0.5, 0.5) give (35, -35).
    Vec2 anchored{inset.x + s.x * pivot.x, -inset.y - s.y * (1 - pivot.y)};
    child.SetGeometry({0, 1}, {0, 1}, anchored, s);
}

} // namespace Engine
