/*
 * Guards the mass on both ways in, authored data and SetMass, and enters the body in its world's
 * physics for as long as it is enabled.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Physics2D.h"

#include <cmath>

namespace Engine
{

TOKIS_COMPONENT(Rigidbody2D, "Engine.Rigidbody2D", 0);

std::string Rigidbody2D::Validate() const
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(mass_ > 0) || !std::isfinite(mass_))
        return "mass must be a finite number > 0, got " + std::to_string(mass_);
    return {};
}

void Rigidbody2D::SetMass(float mass)
{
    if (!(mass > 0) || !std::isfinite(mass))
    {
        Log::Error("Body of '{0}': mass must be a finite number > 0, got {1}; keeping {2}",
                   gameObject().name(), mass, mass_);
        return;
    }
    mass_ = mass;
}

Vec2 Rigidbody2D::position() const
{
    Vec3 p = gameObject().transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::OnEnable()
{
    // Makes the next step start from the transform, not from a position simulated before the body
    // was disabled.
    synced_ = false;
    Physics2D::For(world()).Add(this);
}

void Rigidbody2D::OnDisable()
{
    Physics2D::For(world()).Remove(this);
}

} // namespace Engine
