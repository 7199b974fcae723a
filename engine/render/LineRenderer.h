#pragma once
// A line through a list of points, kept but not drawn. Points are in world space unless
// `useWorldSpace` is cleared (then in the object's space). An index out of range logs an error: a
// set is ignored and a get answers the zero vector.

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace Engine
{

class LineRenderer : public Renderer
{
public:
    float startWidth = 1;
    float endWidth = 1;
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points are at the origin; a negative count logs an error and keeps the points.
    void SetPositionCount(int count);
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    const std::vector<Vec3>& positions() const { return positions_; }

    template <class V> void Fields(V& v)
    {
        Renderer::Fields(v);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("useWorldSpace", useWorldSpace);
        v("positions", positions_);
    }

private:
    std::vector<Vec3> positions_;
};

} // namespace Engine
