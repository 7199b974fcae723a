#pragma once
// Places the children in a row, left to right, `spacing` apart inside the padding.
//
// Along the row each child asks for its preferred width when the group controls widths, else
// its present width. Space left over goes to the children in equal shares when widths are forced
// to expand (a child whose width is not controlled sits in its share by the alignment), or else
// moves the whole row by the alignment. Space missing shrinks controlled children toward 0.
// Across, a controlled child gets its preferred height (the full inner height when heights are
// forced to expand); every child is placed in the inner height by the alignment.
//
// Authored ("Engine.HorizontalLayoutGroup"): the LayoutGroup fields, then spacing,
// childControlWidth, childControlHeight, childForceExpandWidth, childForceExpandHeight.

#include "engine/ui/LayoutGroup.h"

namespace Engine
{

class HorizontalLayoutGroup : public LayoutGroup
{
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float s);
    bool childControlWidth() const { return controlWidth_; }
    bool childControlHeight() const { return controlHeight_; }
    bool childForceExpandWidth() const { return expandWidth_; }
    bool childForceExpandHeight() const { return expandHeight_; }
    void SetChildControl(bool width, bool height);
    void SetChildForceExpand(bool width, bool height);

    template <class V> void Fields(V& v)
    {
        LayoutGroup::Fields(v);
        v("spacing", spacing_);
        v("childControlWidth", controlWidth_);
        v("childControlHeight", controlHeight_);
        v("childForceExpandWidth", expandWidth_);
        v("childForceExpandHeight", expandHeight_);
    }

    void Arrange() override;
    float PreferredSize(RectAxis axis) const override;

private:
    struct Sizes
    {
        float min, preferred, flexible;
    };
    Sizes ChildSizes(const RectTransform& child, RectAxis axis) const;

    float spacing_ = 0;
    bool controlWidth_ = true;
    bool controlHeight_ = true;
    bool expandWidth_ = true;
    bool expandHeight_ = true;
};

} // namespace Engine
