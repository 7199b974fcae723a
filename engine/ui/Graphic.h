#pragma once
// The base of everything a canvas draws (images, labels): a colour, and whether the pointer can
// hit it. A graphic is hit where its object's RectTransform covers the point, when it is active
// and enabled, is a raycast target, sits under an enabled canvas, and its own test (an image's
// alpha threshold) lets the point through.
//
// Authored (by the graphics deriving from it): "color", "raycastTarget".

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine
{

class RectTransform;

class Graphic : public Component, public IAlphaTarget
{
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float GetAlpha() const override { return color_.a; }
    void SetAlpha(float alpha) override { color_.a = alpha; }

    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;

    // Whether a pointer at `screenPoint` (known to lie inside the world rect) hits this graphic.
    virtual bool IsRaycastLocationValid(Vec2 screenPoint) const
    {
        (void)screenPoint;
        return true;
    }
    // The size the content asks for, for layout; false when it asks for none.
    virtual bool PreferredSize(Vec2& size) const
    {
        (void)size;
        return false;
    }

    template <class V> void Fields(V& v)
    {
        v("color", color_);
        v("raycastTarget", raycastTarget_);
    }

private:
    Color color_;
    bool raycastTarget_ = true;
};

} // namespace Engine
