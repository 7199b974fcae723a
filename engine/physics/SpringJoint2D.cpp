/*
 * Enters the joint in its world's physics while it is enabled and measures its length from the
 * transforms, outside the solver.
 */
#include "engine/physics/SpringJoint2D.h"

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine
{

TOKIS_COMPONENT(SpringJoint2D, "Engine.SpringJoint2D", 0);

Rigidbody2D* SpringJoint2D::attachedRigidbody() const
{
    return GetComponent<Rigidbody2D>();
}

float SpringJoint2D::CurrentLength() const
{
    Rigidbody2D* a = attachedRigidbody();
    if (!a) return 0;
    Vec2 pB = connectedAnchor;
    if (connectedBody)
    {
        Rigidbody2D* b = connectedBody.Get();
        // Zero, as for a missing body: a dead partner must not turn connectedAnchor into a world
        // point.
        if (!b) return 0;
        pB = b->position() + connectedAnchor;
    }
    return (pB - (a->position() + anchor)).Length();
}

void SpringJoint2D::OnEnable()
{
    Physics2D::For(world()).Add(this);
}

void SpringJoint2D::OnDisable()
{
    Physics2D::For(world()).Remove(this);
}

} // namespace Engine
