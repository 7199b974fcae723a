#pragma once
// The rectangle of a UI object, laid out against its parent's rectangle (or the screen, for the
// root of a UI tree).
//
// The object's Transform stays the one truth for where it is: the local position is the pivot's
// place relative to the parent's pivot, and the anchored position is derived from it (the pivot's
// offset from the anchor reference point). So writing transform().localPosition moves the
// anchored position and the other way round. When a parent's size or pivot changes, its children
// keep their anchored positions: their local positions follow.
//
// Sizes: size = (anchorMax - anchorMin) * parent size + sizeDelta. Offsets: offsetMin is the
// lower-left corner relative to the lower-left anchor, offsetMax the upper-right corner relative
// to the upper-right anchor. Screen and world rectangles are in screen pixels, origin bottom-left.
//
// Authored ("Engine.RectTransform"): anchorMin, anchorMax, pivot, sizeDelta and anchoredPosition
// (default 0, 0). In scene files the anchored position is what places the object: once the
// objects exist the transform's local x and y are worked out from it (its z is kept).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine
{

enum class RectAxis
{
    Horizontal,
    Vertical
};

enum class RectEdge
{
    Left,
    Right,
    Top,
    Bottom
};

// Final: lookups of it compare type ids (FinalComponent.h).
class RectTransform final : public Component
{
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    // Keeps the anchored position, so the rectangle moves around the new pivot.
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Size along one axis, whatever the anchors; the anchored position is kept.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors the axis to one parent edge and places the rectangle `inset` in from it.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
    // Every property at once, with one update of the children (what layout uses).
    void SetGeometry(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta);

    // In the object's own space, relative to its pivot.
    Rect rect() const;
    Vec2 size() const;
    // Screen pixels: placed by the Transform (position and scale; rotation is not taken into
    // account), for hit tests.
    Rect worldRect() const;

    // The rectangle of the parent object, or null when this is the root of a UI tree.
    RectTransform* parentRect() const;

    template <class V> void Fields(V& v)
    {
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("pivot", pivot_);
        v("sizeDelta", sizeDelta_);
        v("anchoredPosition", authoredAnchoredPosition_);
    }
    // Places the object by the authored anchored position.
    void OnFieldsApplied();

    void OnEnable() override;
    void OnDisable() override;

private:
    // What a child needs to know of its parent: its size and pivot (the screen: pivot at 0, 0).
    struct Frame
    {
        Vec2 size;
        Vec2 pivot;
    };
    Frame ParentFrame() const;
    Frame OwnFrame() const;
    Vec2 SizeIn(const Frame& parent) const;
    Rect RectOfSize(Vec2 size) const;
    Vec2 AnchorReference(const Frame& parent) const;
    void SetLocal(Vec2 xy);
    // After this rectangle's frame changed from `before`: children keep their anchored positions.
    void Reframe(const Frame& before);
    void ParentReframed(const Frame& parentBefore, const Frame& parentNow);
    void SizeChanged();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 authoredAnchoredPosition_;

    friend class Screen;
};

} // namespace Engine
