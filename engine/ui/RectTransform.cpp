/*
 * Works out rectangles on demand from anchors, size delta and pivot, resolving each size against
 * the rectangles above and, at the top, the screen. Position is stored only in the Transform, so
 * anchored positions are derived by subtracting a reference point that itself depends on the
 * anchors, the pivot and the parent's frame. Setters that alter the frame therefore read the
 * anchored position first, write the fields, place the object again and then pass the old and new
 * frames down to the children. Size changes end in a call to LayoutRebuilder.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/FinalComponent.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Screen.h"

namespace Engine
{

TOKIS_COMPONENT(RectTransform, "Engine.RectTransform", 0);

namespace
{
Vec2 Mul(Vec2 a, Vec2 b)
{
    return {a.x * b.x, a.y * b.y};
}
} // namespace

// Looks at the direct parent only: a plain object in between ends the chain, and the rectangle
// below it is measured against the screen.
RectTransform* RectTransform::parentRect() const
{
    GameObject* parent = gameObject().parent();
    return parent ? FinalComponentOf<RectTransform>(*parent) : nullptr;
}

RectTransform::Frame RectTransform::ParentFrame() const
{
    // The rectangles above, nearest first, then their sizes from the top down: the same sums in
    // the same order as each parent asking its own parent, with one walk up instead of one per
    // level. A chain deeper than the array goes on from its topmost entry the same way.
    constexpr std::size_t kMaxChain = 16;
    const RectTransform* chain[kMaxChain];
    std::size_t n = 0;
    const RectTransform* above = parentRect();
    for (; above && n < kMaxChain; above = above->parentRect())
        chain[n++] = above;
    // `above` is still set only when the array filled up with rectangles left over. With 17 above,
    // the 16th entry's own ParentFrame() brings in the 17th.
    Frame frame = above ? chain[n - 1]->ParentFrame() : Frame{Screen::For(world()).size(), {0, 0}};
    while (n > 0)
    {
        const RectTransform* r = chain[--n];
        frame = {r->SizeIn(frame), r->pivot_};
    }
    return frame;
}

RectTransform::Frame RectTransform::OwnFrame() const
{
    return {SizeIn(ParentFrame()), pivot_};
}

Vec2 RectTransform::SizeIn(const Frame& parent) const
{
    return Mul(anchorMax_ - anchorMin_, parent.size) + sizeDelta_;
}

Vec2 RectTransform::AnchorReference(const Frame& parent) const
{
    Vec2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return Mul(anchor - parent.pivot, parent.size);
}

Vec2 RectTransform::anchoredPosition() const
{
    const Vec3& p = gameObject().transform().localPosition;
    return Vec2{p.x, p.y} - AnchorReference(ParentFrame());
}

Vec2 RectTransform::offsetMin() const
{
    // The anchors' share of the size cancels out between the corner and its anchor, so only
    // sizeDelta is left to weigh by the pivot.
    return anchoredPosition() - Mul(sizeDelta_, pivot_);
}

Vec2 RectTransform::offsetMax() const
{
    return anchoredPosition() + Mul(sizeDelta_, Vec2{1, 1} - pivot_);
}

Vec2 RectTransform::size() const
{
    return SizeIn(ParentFrame());
}

Rect RectTransform::rect() const
{
    return RectOfSize(size());
}

Rect RectTransform::RectOfSize(Vec2 s) const
{
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

namespace
{
// Signs are kept: a negative scale gives a rectangle of negative width or height.
Rect Placed(const Rect& r, Vec3 p, Vec3 scale)
{
    return {p.x + r.x * scale.x, p.y + r.y * scale.y, r.width * scale.x, r.height * scale.y};
}
} // namespace

Rect RectTransform::worldRect() const
{
    // Hit tests ask this of every candidate: one walk up gathers the transforms (for the position
    // and the scale) and the rectangles above (for the size), and the sums are then those of
    // position(), lossyScale() and rect() in their order, so the result is theirs to the bit.
    constexpr std::size_t kMaxChain = 16;
    const Transform* chain[kMaxChain];     // this first, the root last
    const RectTransform* rects[kMaxChain]; // the rectangles above, nearest first
    std::size_t n = 0, rectCount = 0;
    bool inRects = true;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
    {
        // Another object is waiting but the array is full, so the separate walks, which have no
        // depth limit, give the answer.
        if (n == kMaxChain)
        {
            const Transform& t = gameObject().transform();
            return Placed(rect(), t.position(), t.lossyScale());
        }
        chain[n] = &o->transform();
        if (n > 0 && inRects)
        {
            // The slot is written even when the lookup gives null, but the count moves on only for
            // a rectangle. The first object without one ends this list, while the transforms are
            // still gathered up to the root.
            rects[rectCount] = FinalComponentOf<RectTransform>(*o);
            inRects = rects[rectCount] != nullptr;
            rectCount += inRects;
        }
        ++n;
    }
    Frame frame{Screen::For(world()).size(), {0, 0}};
    while (rectCount > 0)
    {
        const RectTransform* r = rects[--rectCount];
        frame = {r->SizeIn(frame), r->pivot_};
    }
    return Placed(RectOfSize(SizeIn(frame)), Transform::PositionOfChain(chain, n),
                  Transform::LossyScaleOfChain(chain, n));
}

void RectTransform::SetLocal(Vec2 xy)
{
    Vec3& p = gameObject().transform().localPosition;
    p.x = xy.x;
    p.y = xy.y;
}

void RectTransform::OnFieldsApplied()
{
    // The parent's size and pivot come from its fields, so the order of the calls does not matter.
    SetLocal(AnchorReference(ParentFrame()) + authoredAnchoredPosition_);
}

// Size and pivot stay as they are, so the children's local positions remain right and no Reframe()
// is needed.
void RectTransform::SetAnchoredPosition(Vec2 v)
{
    SetLocal(AnchorReference(ParentFrame()) + v);
}

void RectTransform::SetGeometry(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta)
{
    // The parent's frame does not depend on this object's fields, so one copy serves both before
    // and after. The old size does depend on them and must be taken before they are overwritten.
    Frame parent = ParentFrame();
    Frame before{SizeIn(parent), pivot_};
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    sizeDelta_ = sizeDelta;
    SetLocal(AnchorReference(parent) + anchoredPosition);
    Reframe(before);
}

void RectTransform::SetAnchorMin(Vec2 v)
{
    SetGeometry(v, anchorMax_, anchoredPosition(), sizeDelta_);
}

void RectTransform::SetAnchorMax(Vec2 v)
{
    SetGeometry(anchorMin_, v, anchoredPosition(), sizeDelta_);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max)
{
    SetGeometry(min, max, anchoredPosition(), sizeDelta_);
}

void RectTransform::SetSizeDelta(Vec2 v)
{
    SetGeometry(anchorMin_, anchorMax_, anchoredPosition(), v);
}

void RectTransform::SetPivot(Vec2 v)
{
    // Read before pivot_ changes, because the anchor reference it is derived from moves with the
    // pivot when the anchors are apart.
    Vec2 anchored = anchoredPosition();
    Frame parent = ParentFrame();
    Frame before{SizeIn(parent), pivot_};
    pivot_ = v;
    SetLocal(AnchorReference(parent) + anchored);
    Reframe(before);
}

void RectTransform::SetOffsetMin(Vec2 v)
{
    // Moving the lower-left corner by `offset` takes that much off the size and moves the pivot by
    // its (1 - pivot) share, which leaves the upper-right corner in place. From zero offsets with
    // pivot 0.5, an offset of 10 gives sizeDelta -10 and position +5, so offsetMin is 5 + 5 = 10
    // and offsetMax is 5 - 5 = 0.
    Vec2 offset = v - offsetMin();
    SetGeometry(anchorMin_, anchorMax_, anchoredPosition() + Mul(offset, Vec2{1, 1} - pivot_),
                sizeDelta_ - offset);
}

void RectTransform::SetOffsetMax(Vec2 v)
{
    Vec2 offset = v - offsetMax();
    SetGeometry(anchorMin_, anchorMax_, anchoredPosition() + Mul(offset, pivot_), sizeDelta_ + offset);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size)
{
    // Solves the size formula for sizeDelta: a size of 300 with anchors 0 to 1 in a parent 400
    // wide needs 300 - 400 = -100.
    Vec2 parentSize = ParentFrame().size;
    Vec2 delta = sizeDelta_;
    if (axis == RectAxis::Horizontal)
        delta.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        delta.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size)
{
    bool horizontal = edge == RectEdge::Left || edge == RectEdge::Right;
    bool fromEnd = edge == RectEdge::Right || edge == RectEdge::Top;
    float anchor = fromEnd ? 1.0f : 0.0f;
    Vec2 min = anchorMin_, max = anchorMax_, anchored = anchoredPosition(), delta = sizeDelta_;
    float& a = horizontal ? anchored.x : anchored.y;
    float pivot = horizontal ? pivot_.x : pivot_.y;
    (horizontal ? min.x : min.y) = anchor;
    (horizontal ? max.x : max.y) = anchor;
    (horizontal ? delta.x : delta.y) = size;
    // The distance from the edge to the pivot, negative when measured back from the right or top.
    // Inset 20 and size 60 with pivot 0.5 give -20 - 30 = -50 from the right and 20 + 30 = 50 from
    // the left.
    a = fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
    SetGeometry(min, max, anchored, delta);
}

void RectTransform::Reframe(const Frame& before)
{
    Frame now = OwnFrame();
    bool sizeChanged = !(now.size == before.size);
    // A child's reference point depends on both the size and the pivot of its parent, so either
    // change moves the children. Only a size change is reported to layout, and only after the
    // children have been placed.
    if (sizeChanged || !(now.pivot == before.pivot))
    {
        GameObject& self = gameObject();
        for (std::size_t i = 0; i < self.childCount(); ++i)
            if (RectTransform* child = FinalComponentOf<RectTransform>(*self.child(i)))
                child->ParentReframed(before, now);
    }
    if (sizeChanged) SizeChanged();
}

void RectTransform::ParentReframed(const Frame& parentBefore, const Frame& parentNow)
{
    const Vec3& p = gameObject().transform().localPosition;
    // anchoredPosition() would be wrong here: the parent already holds its new fields, so the old
    // value has to be recovered from the old frame.
    Vec2 anchored = Vec2{p.x, p.y} - AnchorReference(parentBefore);
    Frame before{SizeIn(parentBefore), pivot_};
    SetLocal(AnchorReference(parentNow) + anchored);
    Frame now{SizeIn(parentNow), pivot_};
    // The pivot of this rectangle has not changed, so its children are affected only through its
    // size. A rectangle with both anchors at one point keeps its size, and the walk down stops
    // there.
    if (!(now.size == before.size))
    {
        GameObject& self = gameObject();
        for (std::size_t i = 0; i < self.childCount(); ++i)
            if (RectTransform* child = FinalComponentOf<RectTransform>(*self.child(i)))
                child->ParentReframed(before, now);
    }
    if (!(now.size == before.size)) SizeChanged();
}

void RectTransform::SizeChanged()
{
    LayoutRebuilder::OnRectSizeChanged(*this);
}

void RectTransform::OnEnable()
{
    LayoutRebuilder::OnChildPresenceChanged(*this);
}

void RectTransform::OnDisable()
{
    LayoutRebuilder::OnChildPresenceChanged(*this);
}

} // namespace Engine
