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
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

float WorldRotation(const GameObject* o)
{
    float total = 0;
    for (; o; o = o->parent())
        total += o->transform().localRotationZ;
    return total;
}
} // namespace

Vec3 Transform::position() const
{
    GameObject* parent = owner_->parent();
    if (!parent) return localPosition;
    const Transform& p = parent->transform();
    Vec3 s = p.lossyScale();
    Vec3 scaled{localPosition.x * s.x, localPosition.y * s.y, localPosition.z * s.z};
    return p.position() + Rotate(scaled, WorldRotation(parent));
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
