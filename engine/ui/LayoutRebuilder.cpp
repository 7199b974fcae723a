/*
 * Collects the rectangles whose layout is out of date and rebuilds them by root. A mark climbs
 * from the rectangle through parents with active groups to the topmost one, which is queued once
 * however often it is marked. The layout step takes the queue, drops dead and inactive roots and
 * rebuilds the rest from the shallowest down. A forced rebuild skips the queue and leaves it as it
 * was.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FinalComponent.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine
{
namespace
{

LayoutGroup* ActiveGroup(const GameObject& o)
{
    LayoutGroup* g = o.GetComponent<LayoutGroup>();
    return g && g->IsActiveAndEnabled() ? g : nullptr;
}

bool HasController(const GameObject& o)
{
    if (ActiveGroup(o)) return true;
    ContentSizeFitter* f = o.GetComponent<ContentSizeFitter>();
    return f && f->IsActiveAndEnabled();
}

// Counts the ancestors: 0 for an object without a parent. `o` must not be null.
int Depth(const GameObject* o)
{
    int d = 0;
    for (; o->parent(); o = o->parent())
        ++d;
    return d;
}

void FitBottomUp(RectTransform& rect)
{
    GameObject& o = rect.gameObject();
    // Children come first because a fitter here may take its size from theirs: an inner row must
    // have its width before an outer one is measured.
    for (std::size_t i = 0; i < o.childCount(); ++i)
    {
        GameObject* child = o.child(i);
        if (!child->activeInHierarchy() || child->IsDestroyMarked()) continue;
        if (RectTransform* r = FinalComponentOf<RectTransform>(*child)) FitBottomUp(*r);
    }
    for (ContentSizeFitter* f : o.GetComponents<ContentSizeFitter>())
        if (f->IsActiveAndEnabled()) f->Fit();
}

void ArrangeTopDown(RectTransform& rect)
{
    GameObject& o = rect.gameObject();
    // Placed before descending, since Arrange may resize the children and their own groups must
    // work with the final size.
    if (LayoutGroup* g = ActiveGroup(o)) g->Arrange();
    for (std::size_t i = 0; i < o.childCount(); ++i)
    {
        GameObject* child = o.child(i);
        if (!child->activeInHierarchy() || child->IsDestroyMarked()) continue;
        if (RectTransform* r = FinalComponentOf<RectTransform>(*child)) ArrangeTopDown(*r);
    }
}

} // namespace

LayoutRebuilder::LayoutRebuilder(World& world) : world_(world)
{
    world_.AddSystem(this);
}

LayoutRebuilder::~LayoutRebuilder()
{
    world_.RemoveSystem(this);
}

LayoutRebuilder& LayoutRebuilder::For(World& world)
{
    return world.Service<LayoutRebuilder>();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect)
{
    RectTransform* root = &rect;
    while (RectTransform* parent = root->parentRect())
    {
        // The first parent without an active group ends the chain; groups further up do not place
        // this branch.
        if (!ActiveGroup(parent->gameObject())) break;
        root = parent;
    }
    if (root == &rect && !HasController(rect.gameObject())) return; // no layout above or on it
    For(rect.world()).Mark(*root);
}

void LayoutRebuilder::Mark(RectTransform& root)
{
    // Sizes set by Fit and Arrange come back here as changes. Queuing them would make each rebuild
    // ask for another in the next frame.
    if (rebuilding()) return;
    Handle<RectTransform> h(&root);
    if (std::find(dirty_.begin(), dirty_.end(), h) == dirty_.end()) dirty_.push_back(h);
    WakeStep(kLayoutStep);
}

void LayoutRebuilder::OnRectSizeChanged(RectTransform& rect)
{
    // Most rectangles have no layout near them; only look up the service when one does.
    GameObject* parent = rect.gameObject().parent();
    if (HasController(rect.gameObject()) || (parent && ActiveGroup(*parent)))
    {
        LayoutRebuilder& self = For(rect.world());
        // Mark would drop it anyway; asking first saves the climb to the root for each rectangle
        // the rebuild resizes.
        if (!self.rebuilding()) MarkLayoutForRebuild(rect);
    }
}

void LayoutRebuilder::OnChildPresenceChanged(RectTransform& rect)
{
    GameObject* parent = rect.gameObject().parent();
    // Marking starts at the parent, whose row has to close or open up; a parent being destroyed
    // needs no layout.
    if (parent && !parent->IsDestroyMarked() && parent->GetComponent<LayoutGroup>())
        if (RectTransform* p = FinalComponentOf<RectTransform>(*parent)) MarkLayoutForRebuild(*p);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect)
{
    For(rect.world()).Rebuild(rect);
}

void LayoutRebuilder::Rebuild(RectTransform& root)
{
    // A counter, not a flag: if Rebuild is entered again from within, rebuilding() stays true
    // until the outermost call ends.
    ++depth_;
    FitBottomUp(root);
    ArrangeTopDown(root);
    --depth_;
}

void LayoutRebuilder::RebuildDirty()
{
    if (dirty_.empty() || rebuilding()) return;
    // Nothing marks while a rebuild runs and nothing rebuilds in it, so the lists are the
    // rebuilder's own, kept with their room from one rebuild to the next.
    std::vector<Handle<RectTransform>>& roots = roots_;
    // dirty_ receives the emptied list from last time, so marks made after this go into the next
    // round.
    roots.swap(dirty_);
    std::vector<std::pair<int, RectTransform*>>& live = live_;
    live.clear();
    for (const Handle<RectTransform>& h : roots)
        if (RectTransform* r = h.Get(); r && r->gameObject().activeInHierarchy())
            live.push_back({Depth(&r->gameObject()), r});
    roots.clear();
    // Outer roots go first because they may resize what an inner root lays out. Roots of equal
    // depth keep the order in which they were marked.
    if (live.size() > 1)
        std::stable_sort(live.begin(), live.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, rect] : live)
        if (rect->IsAlive()) Rebuild(*rect);
    live.clear();
}

} // namespace Engine
