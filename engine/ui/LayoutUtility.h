#pragma once
// The preferred size of a UI object along one axis: its LayoutElement's value when set, else
// its layout group's, else its graphic's content (a sprite's size, a label's text), else 0.

#include "engine/ui/RectTransform.h"

namespace Engine
{

class LayoutUtility
{
public:
    static float GetPreferredSize(const RectTransform& rect, RectAxis axis);
};

} // namespace Engine
