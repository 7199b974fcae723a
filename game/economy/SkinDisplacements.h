#pragma once
// Where a hat or glasses item sits on one character: offsets under the character's anchor.

#include "engine/core/Math.h"
#include "game/metagame/TokisLabel.h"

namespace Economy
{

struct SkinDisplacements
{
    ::TokisLabel tokisLabel = ::TokisLabel::none;
    Engine::Vec3 positionOffsets;
    Engine::Vec3 rotationOffsets; // Euler angles in degrees
    Engine::Vec3 localScale{1, 1, 1};

    ::TokisLabel TokisLabel() const { return tokisLabel; }
    Engine::Vec3 PositionOffsets() const { return positionOffsets; }
    Engine::Vec3 RotationOffsets() const { return rotationOffsets; }
    Engine::Vec3 LocalScale() const { return localScale; }

    template <class V> void Fields(V& v)
    {
        v("tokisLabel", tokisLabel);
        v("positionOffsets", positionOffsets);
        v("rotationOffsets", rotationOffsets);
        v("localScale", localScale);
    }
};

} // namespace Economy
