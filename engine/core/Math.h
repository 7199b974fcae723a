/*
 * Plain float aggregates passed by value, two scalar helpers and an interface for fading things.
 * The vectors and the colour hand each member's name and a mutable reference to a visitor through
 * Fields, so one template can both read and fill them. Equality is exact, member by member: a NaN
 * member makes a value unequal to itself.
 */
#pragma once
// Small value types shared by the engine: vectors, colours, rectangles.

#include <cmath>

namespace Engine
{

struct Vec2
{
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    template <class V> void Fields(V& v)
    {
        v("x", x);
        v("y", y);
    }
};

struct Vec3
{
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
    template <class V> void Fields(V& v)
    {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};

struct Color
{
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
    template <class V> void Fields(V& v)
    {
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
    }
};

struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;
    // Half-open, so rectangles that share an edge never both claim a point: x 0 with width 10
    // holds 0 but not 10. A zero or negative size holds nothing.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(Rect, Rect) = default;
};

// t is not clamped: from 0 to 10, t 1.5 gives 15.
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
// NaN fails both comparisons and comes back as NaN.
inline float Clamp01(float t)
{
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// Anything whose colour alpha an animation track can drive (images, sprites, labels).
class IAlphaTarget
{
public:
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

} // namespace Engine
