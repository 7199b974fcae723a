/*
 * Converts between a content rectangle's place and a normalised scroll position. Both directions
 * measure world rectangles and share one quantity, the hidden length: content size minus viewport
 * size along the axis. Reading divides by it, while writing multiplies by it and moves the
 * content's anchored position.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

#include <cmath>

namespace Engine
{

TOKIS_COMPONENT(ScrollRect, "Engine.ScrollRect", 0);

namespace
{
float Min(const Rect& r, int axis)
{
    return axis == 0 ? r.x : r.y;
}
float Size(const Rect& r, int axis)
{
    return axis == 0 ? r.width : r.height;
}
} // namespace

RectTransform* ScrollRect::viewport() const
{
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

float ScrollRect::NormalizedPosition(int axis) const
{
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return 0;
    Rect content = c->worldRect(), view = v->worldRect();
    float hidden = Size(content, axis) - Size(view, axis);
    // With nothing hidden the division would be by zero or a negative length, so the answer is one
    // of the two ends.
    if (hidden <= 1e-5f) return Min(view, axis) > Min(content, axis) ? 1.0f : 0.0f;
    return (Min(view, axis) - Min(content, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value)
{
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v)
    {
        Log::Warning("ScrollRect on '{0}': no content to scroll", gameObject().name());
        return;
    }
    Rect content = c->worldRect(), view = v->worldRect();
    float hidden = Size(content, axis) - Size(view, axis);
    // With the view at 100, the content at 100, 1150 hidden and value 1, the shift is 100 - 1150 -
    // 100 = -1150.
    float worldShift = Min(view, axis) - value * hidden - Min(content, axis);
    // The anchored position is in the content's parent's units.
    GameObject* parent = c->gameObject().parent();
    Vec3 scale = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
    float s = axis == 0 ? scale.x : scale.y;
    // A zero scale cannot be divided by, so the content stays put.
    if (s == 0) return;
    Vec2 anchored = c->anchoredPosition();
    (axis == 0 ? anchored.x : anchored.y) += worldShift / s;
    c->SetAnchoredPosition(anchored);
}

} // namespace Engine
