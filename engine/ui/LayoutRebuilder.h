#pragma once
// Resolves UI layout: per world, the set of layout roots marked dirty, rebuilt in the frame's
// layout step, or one root rebuilt at once on request.
//
// A layout root is the topmost object of an unbroken chain of layout groups above a marked
// rectangle. A rebuild fits content size fitters bottom-up, then lets each layout group place its
// children top-down. Size changes made by the rebuild itself mark nothing.

#include "engine/core/Handle.h"
#include "engine/core/World.h"

#include <utility>
#include <vector>

namespace Engine
{

class RectTransform;

class LayoutRebuilder : public FrameSystem
{
public:
    explicit LayoutRebuilder(World& world);
    ~LayoutRebuilder() override;
    LayoutRebuilder(const LayoutRebuilder&) = delete;
    LayoutRebuilder& operator=(const LayoutRebuilder&) = delete;

    static LayoutRebuilder& For(World& world);

    // Queues the layout root above `rect` for the next layout step, when there is any layout to do.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Lays out `rect` and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);

    // Rebuilds the dirty roots that are alive and active, parents first; inactive ones are
    // dropped (they mark themselves again when enabled).
    void RebuildDirty();
    std::size_t dirtyCount() const { return dirty_.size(); }
    bool rebuilding() const { return depth_ > 0; }

    // Most frames mark nothing: with nothing marked the step leaves the rebuilder out until a mark.
    void OnLayout() override
    {
        if (!dirty_.empty()) RebuildDirty();
        if (dirty_.empty()) SleepStep(kLayoutStep);
    }

    // From RectTransform: its size changed; it was enabled or disabled.
    static void OnRectSizeChanged(RectTransform& rect);
    static void OnChildPresenceChanged(RectTransform& rect);

private:
    void Rebuild(RectTransform& root);
    void Mark(RectTransform& root);

    World& world_;
    std::vector<Handle<RectTransform>> dirty_;
    std::vector<Handle<RectTransform>> roots_;         // RebuildDirty's: the roots it took
    std::vector<std::pair<int, RectTransform*>> live_; // and the live ones by depth
    int depth_ = 0;
};

} // namespace Engine
