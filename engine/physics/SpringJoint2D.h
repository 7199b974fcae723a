#pragma once
// A spring between the body on this object and a connected body (or, without one, a fixed world
// point), pulling or pushing the two anchor points towards `distance` apart.
//
// Stiffness: with `spring` > 0 the spring constant (N/m) and `damper` (N s/m) are used as given;
// otherwise `frequency` (Hz) and `dampingRatio` set them from the effective mass of the two
// bodies (k = m w^2, c = 2 m dampingRatio w, w = 2 pi frequency), and a frequency of 0 makes the
// joint rigid. With `autoConfigureDistance` the rest length is the anchors' distance at the first
// step the joint takes part in (again after the connected body changes).
//
// The joint needs a Rigidbody2D on its object; without one, or with a connected body that is set
// but dead or inactive, it does nothing (the first is logged once).
//
// Authored ("Engine.SpringJoint2D"): the public fields by their names; connectedBody is the id
// of a Rigidbody2D of the same file.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace Engine
{

class Physics2D;
class Rigidbody2D;

class SpringJoint2D : public Component
{
public:
    Handle<Rigidbody2D> connectedBody;
    Vec2 anchor;          // offset from this body's position
    Vec2 connectedAnchor; // offset from the connected body, or a world point without one
    float distance = 0;
    bool autoConfigureDistance = true;
    float frequency = 1;
    float dampingRatio = 0;
    float spring = 0;
    float damper = 0;

    template <class V> void Fields(V& v)
    {
        v("connectedBody", connectedBody);
        v("anchor", anchor);
        v("connectedAnchor", connectedAnchor);
        v("distance", distance);
        v("autoConfigureDistance", autoConfigureDistance);
        v("frequency", frequency);
        v("dampingRatio", dampingRatio);
        v("spring", spring);
        v("damper", damper);
    }

    Rigidbody2D* attachedRigidbody() const;
    // Distance between the two anchor points now; 0 when the joint cannot act.
    float CurrentLength() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    float impulse_ = 0; // last step's, to start the next solve from
    bool configured_ = false;
    Handle<Rigidbody2D> configuredWith_;
    bool reportedNoBody_ = false;
};

} // namespace Engine
