#pragma once
// The root of something drawn on screen. Graphics under a disabled canvas are neither drawn nor
// hit by the pointer. Canvases draw (and take the pointer) by the sort order of the outermost
// canvas, higher on top; within one order, later in the hierarchy is on top.
//
// A root canvas covers the screen: when it wakes it gets a RectTransform if it has none, anchored
// to the screen's corners. A canvas waking also brings up its world's EventSystem, so whatever
// it shows takes the pointer.
//
// Authored ("Engine.Canvas"): "sortOrder".

#include "engine/core/Component.h"

namespace Engine
{

class World;

// Final: lookups of it compare type ids (FinalComponent.h).
class Canvas final : public Component
{
public:
    int sortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }

    // Brings every canvas of the world up to date now: the pending layout rebuilds run.
    static void ForceUpdateCanvases(World& world);

    template <class V> void Fields(V& v) { v("sortOrder", sortOrder_); }

    void Awake() override;

private:
    int sortOrder_ = 0;
};

} // namespace Engine
