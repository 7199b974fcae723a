#pragma once
// A UI object's world rectangle worked out as each level asks its parent for its own: the
// position from the parent's position, lossy scale and angle, the lossy scale multiplied up from
// the object, the size from the parent's size (the screen's above the top of the UI tree). What
// RectTransform::worldRect() must give to the bit, however it walks the chain.

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace Engine::Testing
{

inline Vec3 RotatedByLevels(Vec3 v, float degrees)
{
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

inline Vec3 LossyScaleByLevels(const GameObject& o)
{
    Vec3 s = o.transform().localScale;
    for (const GameObject* p = o.parent(); p; p = p->parent())
    {
        const Vec3& ps = p->transform().localScale;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

inline Vec3 PositionByLevels(const GameObject& o)
{
    const GameObject* parent = o.parent();
    const Vec3& local = o.transform().localPosition;
    if (!parent) return local;
    Vec3 s = LossyScaleByLevels(*parent);
    float rotation = 0;
    for (const GameObject* a = parent; a; a = a->parent())
        rotation += a->transform().localRotationZ;
    return PositionByLevels(*parent) +
           RotatedByLevels({local.x * s.x, local.y * s.y, local.z * s.z}, rotation);
}

inline Vec2 SizeByLevels(RectTransform& r)
{
    RectTransform* parent = r.parentRect();
    Vec2 above = parent ? SizeByLevels(*parent) : Screen::For(r.world()).size();
    Vec2 span = r.anchorMax() - r.anchorMin();
    return Vec2{span.x * above.x, span.y * above.y} + r.sizeDelta();
}

inline Rect WorldRectByLevels(RectTransform& r)
{
    Vec2 size = SizeByLevels(r);
    Vec2 pivot = r.pivot();
    Rect local{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    Vec3 p = PositionByLevels(r.gameObject());
    Vec3 scale = LossyScaleByLevels(r.gameObject());
    return {p.x + local.x * scale.x, p.y + local.y * scale.y, local.width * scale.x, local.height * scale.y};
}

// Empty when the two rectangles are the same to the bit (signed zeros and NaNs included), else both.
inline std::string RectBitsDiffer(Rect expected, Rect actual)
{
    auto bits = [](Rect r)
    {
        return std::to_string(std::bit_cast<std::uint32_t>(r.x)) + " " +
               std::to_string(std::bit_cast<std::uint32_t>(r.y)) + " " +
               std::to_string(std::bit_cast<std::uint32_t>(r.width)) + " " +
               std::to_string(std::bit_cast<std::uint32_t>(r.height));
    };
    if (bits(expected) == bits(actual)) return {};
    auto text = [](Rect r)
    {
        return std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
               std::to_string(r.height);
    };
    return "expected (" + text(expected) + ") got (" + text(actual) + ")";
}

} // namespace Engine::Testing
