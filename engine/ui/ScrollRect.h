#pragma once
// A scroll view: a content rectangle moved inside a viewport (the scroll rect's own rectangle
// unless another is set). Normalised positions: 0 has the content's left (bottom) edge on the
// viewport's left (bottom) edge, 1 its right (top) edge on the viewport's right (top) edge.
// Content no larger than the viewport reads 0, or 1 when its edge lies left of (below) the
// viewport's.
//
// Authored ("Engine.ScrollRect"): content and viewport (ids of RectTransforms of the same file),
// horizontal, vertical.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{

class ScrollRect : public Component
{
public:
    RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }

    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void SetScrollAxes(bool horizontal, bool vertical)
    {
        horizontal_ = horizontal;
        vertical_ = vertical;
    }

    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    // Moves the content; values outside 0..1 move it past the ends.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }

    template <class V> void Fields(V& v)
    {
        v("content", content_);
        v("viewport", viewport_);
        v("horizontal", horizontal_);
        v("vertical", vertical_);
    }

private:
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
};

} // namespace Engine
