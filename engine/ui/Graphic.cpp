/*
 * Looks up the RectTransform on the graphic's own object at each call; null without a live one.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/FinalComponent.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{

RectTransform* Graphic::rectTransform() const
{
    return FinalComponentOf<RectTransform>(gameObject());
}

} // namespace Engine
