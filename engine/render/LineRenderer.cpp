/*
 * Keeps the points of a line in a vector whose length is set apart from its contents: the count
 * comes first, then points are written and read by index. Each index is checked against the
 * current count, and a bad one is logged with the object's name instead of reaching the vector.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

namespace Engine
{

TOKIS_COMPONENT(LineRenderer, "Engine.LineRenderer", 0);

void LineRenderer::SetPositionCount(int count)
{
    // Tested before the cast below, which would turn -3 into a huge unsigned size.
    if (count < 0)
    {
        Log::Error("Line of '{0}': point count {1} is negative; keeping {2}", gameObject().name(), count,
                   positionCount());
        return;
    }
    // Points below the new count keep their values.
    positions_.resize(static_cast<std::size_t>(count));
}

void LineRenderer::SetPosition(int index, Vec3 position)
{
    if (index < 0 || index >= positionCount())
    {
        Log::Error("Line of '{0}': point {1} set out of range (it has {2})", gameObject().name(), index,
                   positionCount());
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount())
    {
        Log::Error("Line of '{0}': point {1} read out of range (it has {2})", gameObject().name(), index,
                   positionCount());
        return {};
    }
    return positions_[static_cast<std::size_t>(index)];
}

} // namespace Engine
