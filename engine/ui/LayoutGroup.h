#pragma once
// The base of the layout groups: components that place (and may size) the children of their
// object. Children taking part: active in the hierarchy, with a RectTransform, not marked
// ignoreLayout. Placed children are anchored to the group's upper-left corner.
//
// Layout runs in the frame's layout step for the roots marked dirty (a group marks itself when
// enabled, disabled or changed; a child when its RectTransform is enabled, disabled or resized),
// or at once through LayoutRebuilder::ForceRebuildLayoutImmediate.
//
// Authored (by the groups deriving from it): "padding" {left, right, top, bottom} and
// "childAlignment" (0 upper left ... 8 lower right, row by row).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace Engine
{

struct RectPadding
{
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    template <class V> void Fields(V& v)
    {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

class LayoutGroup : public Component
{
public:
    RectPadding padding() const { return padding_; }
    void SetPadding(RectPadding p);
    Alignment childAlignment() const { return childAlignment_; }
    void SetChildAlignment(Alignment a);

    // Places the children now, in the group's present size.
    virtual void Arrange() = 0;
    // What the group asks for along one axis, for content size fitters and parent groups.
    virtual float PreferredSize(RectAxis axis) const = 0;

    // Asks for the layout of this group's root to be rebuilt in the next layout step.
    void SetDirty();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

    template <class V> void Fields(V& v)
    {
        v("padding", padding_);
        v("childAlignment", childAlignment_);
    }

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // Places `child` with its upper-left corner `inset` in from the group's upper-left corner;
    // an axis of `size` below 0 keeps the child's present size.
    static void PlaceChild(RectTransform& child, Vec2 inset, Vec2 size);

private:
    RectPadding padding_;
    Alignment childAlignment_ = Alignment::UpperLeft;
};

} // namespace Engine
