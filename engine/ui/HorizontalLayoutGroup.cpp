/*
 * Places children in a row and works out the size the row asks for. ChildSizes reduces each child
 * to a minimum, a preferred and a flexible size on one axis, and both PreferredSize and Arrange
 * build on it. Arrange first totals these along the row to learn whether space is left over or
 * missing, then walks the children from left to right, fixing each one's width, height and inset.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

namespace Engine
{

TOKIS_COMPONENT(HorizontalLayoutGroup, "Engine.HorizontalLayoutGroup", 0);

void HorizontalLayoutGroup::SetSpacing(float s)
{
    spacing_ = s;
    SetDirty();
}

void HorizontalLayoutGroup::SetChildControl(bool width, bool height)
{
    controlWidth_ = width;
    controlHeight_ = height;
    SetDirty();
}

void HorizontalLayoutGroup::SetChildForceExpand(bool width, bool height)
{
    expandWidth_ = width;
    expandHeight_ = height;
    SetDirty();
}

HorizontalLayoutGroup::Sizes HorizontalLayoutGroup::ChildSizes(const RectTransform& child,
                                                               RectAxis axis) const
{
    bool horizontal = axis == RectAxis::Horizontal;
    bool control = horizontal ? controlWidth_ : controlHeight_;
    bool expand = horizontal ? expandWidth_ : expandHeight_;
    Sizes s;
    // A controlled child may shrink to 0. An uncontrolled one has equal minimum and preferred
    // sizes, so the shrinking in Arrange leaves it as it is.
    if (control)
        s = {0, LayoutUtility::GetPreferredSize(child, axis), 0};
    else
    {
        float current = horizontal ? child.size().x : child.size().y;
        s = {current, current, 0};
    }
    if (expand) s.flexible = 1;
    return s;
}

float HorizontalLayoutGroup::PreferredSize(RectAxis axis) const
{
    std::vector<RectTransform*> children = LayoutChildren();
    if (axis == RectAxis::Horizontal)
    {
        float total = padding().horizontal();
        for (RectTransform* c : children)
            total += ChildSizes(*c, axis).preferred;
        // The check matters because size() is unsigned: on an empty list, size() - 1 would wrap to
        // a huge number.
        if (!children.empty()) total += spacing_ * static_cast<float>(children.size() - 1);
        return total;
    }
    float tallest = 0;
    for (RectTransform* c : children)
        tallest = std::max(tallest, ChildSizes(*c, axis).preferred);
    return padding().vertical() + tallest;
}

void HorizontalLayoutGroup::Arrange()
{
    RectTransform* self = rectTransform();
    if (!self) return;
    std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    Vec2 size = self->size();
    RectPadding pad = padding();
    float alignX = HorizontalFraction(childAlignment());
    float alignY = VerticalFraction(childAlignment());

    std::vector<Sizes> along(children.size());
    // Padding and gaps are in both totals from the start, so these compare with the full width of
    // the group and only the children's part can shrink.
    float totalMin = pad.horizontal() + spacing_ * static_cast<float>(children.size() - 1);
    float totalPreferred = totalMin, totalFlexible = 0;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        along[i] = ChildSizes(*children[i], RectAxis::Horizontal);
        totalMin += along[i].min;
        totalPreferred += along[i].preferred;
        totalFlexible += along[i].flexible;
    }
    float x = pad.left;
    float flexibleShare = 0;
    float surplus = size.x - totalPreferred;
    if (surplus > 0)
    {
        if (totalFlexible == 0)
            x += surplus * alignX;
        else
            flexibleShare = surplus / totalFlexible;
    }
    // Despite its name, 1 means full preferred width and 0 the minimum. Controlled children
    // preferring 100 and 300 in a width of 200, without padding or spacing, give 200 / 400 = 0.5
    // and so get 50 and 150. Equal totals would divide by zero; minimum and preferred then match,
    // so 0 serves.
    float shrink =
        totalPreferred != totalMin ? Clamp01((size.x - totalMin) / (totalPreferred - totalMin)) : 0;
    float innerHeight = size.y - pad.vertical();

    for (std::size_t i = 0; i < children.size(); ++i)
    {
        RectTransform& child = *children[i];
        Vec2 current = child.size();
        float width = Lerp(along[i].min, along[i].preferred, shrink) + along[i].flexible * flexibleShare;
        float insetX = x;
        // Here width is the child's slot, not its size; the difference is nonzero only when a
        // forced expansion widened the slot.
        if (!controlWidth_) insetX += (width - current.x) * alignX;

        Sizes across = ChildSizes(child, RectAxis::Vertical);
        // With an inner height of 80, a controlled child preferring 20 gets 20, or 80 when
        // expanded, while an uncontrolled one of 100 keeps 100. The inner std::max holds the upper
        // bound at or above the lower, which std::clamp requires.
        float height = std::clamp(innerHeight, across.min,
                                  std::max(across.min, across.flexible > 0 ? innerHeight : across.preferred));
        float insetY = pad.top + (innerHeight - height) * alignY;
        if (!controlHeight_) insetY += (height - current.y) * alignY;

        // A size of -1 marks an axis the group does not control.
        PlaceChild(child, {insetX, insetY}, {controlWidth_ ? width : -1, controlHeight_ ? height : -1});
        // Advances by the slot, not the child's own width, so the next child starts after the
        // whole share.
        x += width + spacing_;
    }
}

} // namespace Engine
