#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <cmath>
#include <numbers>

namespace Engine
{
namespace
{
Vec3 Rotate(Vec3 v, float degrees)
{
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    // No turn anywhere up the chain is the common case: the cosine and sine of a zero angle are 1
    // and the angle itself, exactly, without the call.
    float c = 1, s = r;
    if (r != 0)
    {
        c = std::cos(r);
        s = std::sin(r);
    }
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

float WorldRotation(const GameObject* o)
{
    float total = 0;
    for (; o; o = o->parent())
        total += o->transform().localRotationZ;
    return total;
}

// The same as position(), asking each ancestor for its own: for chains deeper than position()
// walks in one go.
Vec3 PositionByLevels(const Transform& t)
{
    GameObject* parent = t.gameObject().parent();
    if (!parent) return t.localPosition;
    const Transform& p = parent->transform();
    Vec3 s = p.lossyScale();
    const Vec3& local = t.localPosition;
    Vec3 scaled{local.x * s.x, local.y * s.y, local.z * s.z};
    return PositionByLevels(p) + Rotate(scaled, WorldRotation(parent));
}
} // namespace

Vec3 Transform::position() const
{
    // Level by level from the root down: parent position + Rotate(local * parent lossy scale,
    // parent world rotation), with the scale product and the angle sum taken from the parent
    // upwards as lossyScale() and WorldRotation() take them, so the result is the same to the bit
    // as asking each level in turn, without walking the chain again for every level.
    constexpr std::size_t kMaxChain = 16;
    const Transform* chain[kMaxChain]; // this first, the root last
    std::size_t n = 0;
    for (const GameObject* o = owner_; o; o = o->parent())
    {
        if (n == kMaxChain) return PositionByLevels(*this);
        chain[n++] = &o->transform();
    }
    return PositionOfChain(chain, n);
}

Vec3 Transform::PositionOfChain(const Transform* const* chain, std::size_t n)
{
    Vec3 world = chain[n - 1]->localPosition;
    for (std::size_t k = n - 1; k-- > 0;)
    {
        Vec3 s = chain[k + 1]->localScale;
        float rotation = 0;
        for (std::size_t j = k + 1; j < n; ++j)
        {
            if (j > k + 1)
            {
                const Vec3& ps = chain[j]->localScale;
                s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
            }
            rotation += chain[j]->localRotationZ;
        }
        const Vec3& local = chain[k]->localPosition;
        Vec3 scaled{local.x * s.x, local.y * s.y, local.z * s.z};
        world = world + Rotate(scaled, rotation);
    }
    return world;
}

Vec3 Transform::LossyScaleOfChain(const Transform* const* chain, std::size_t n)
{
    Vec3 s = chain[0]->localScale;
    for (std::size_t j = 1; j < n; ++j)
    {
        const Vec3& ps = chain[j]->localScale;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

void Transform::SetPosition(Vec3 world)
{
    GameObject* parent = owner_->parent();
    if (!parent)
    {
        localPosition = world;
        return;
    }
    const Transform& p = parent->transform();
    Vec3 local = Rotate(world - p.position(), -WorldRotation(parent));
    Vec3 s = p.lossyScale();
    localPosition = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                     s.z != 0 ? local.z / s.z : 0};
}

Vec3 Transform::lossyScale() const
{
    Vec3 s = localScale;
    for (GameObject* p = owner_->parent(); p; p = p->parent())
    {
        const Vec3& ps = p->transform().localScale;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

} // namespace Engine
