#pragma once
// Position, rotation about the view axis and scale of an object, relative to its parent.
// The game is 2D-first: rotation is one angle in degrees about z.

#include "engine/core/Math.h"

#include <cstddef>

namespace Engine
{

class GameObject;

class Transform
{
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;

    Vec3 position() const; // in world space
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    // position() and lossyScale() of chain[0], given it and its ancestors up to the root (the
    // root last, n >= 1): the same to the bit, for a caller that walked the chain already.
    static Vec3 PositionOfChain(const Transform* const* chain, std::size_t n);
    static Vec3 LossyScaleOfChain(const Transform* const* chain, std::size_t n);
    GameObject& gameObject() const { return *owner_; }

private:
    GameObject* owner_;
};

} // namespace Engine
