#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FinalComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine
{
namespace
{

bool Usable(const GameObject* o)
{
    return o && o->activeInHierarchy() && !o->IsDestroyMarked();
}

// Whether `c` is an I, through the type's kept answer: no dynamic_cast per component and tap.
template <class I> I* As(Component* c)
{
    TypeQuery& query = TypeQueryOf<I>();
    const std::ptrdiff_t at = query.OffsetIn(c, c->typeId());
    return at == TypeQuery::kNotA ? nullptr : AdjustTo<I>(c, at);
}

template <class I> GameObject* FindHandlerObject(GameObject* from)
{
    for (GameObject* o = from; o; o = o->parent())
    {
        if (!Usable(o)) continue;
        for (std::size_t i = 0; i < o->componentCount(); ++i)
        {
            Component* c = o->component(i);
            if (!c->IsDead() && As<I>(c) && c->IsActiveAndEnabled()) return o;
        }
    }
    return nullptr;
}

// Handlers are gathered first: one may destroy or disable another, which then gets nothing. An
// object rarely has more than a few, so they are gathered without an allocation.
template <class I, class F> void Send(World& world, GameObject* o, const char* what, F call)
{
    if (!Usable(o)) return;
    constexpr std::size_t kInline = 4;
    Handle<Component> inlineTargets[kInline];
    std::vector<Handle<Component>> moreTargets;
    std::size_t count = 0;
    for (std::size_t i = 0; i < o->componentCount(); ++i)
    {
        Component* c = o->component(i);
        if (c->IsDead() || !As<I>(c) || !c->IsActiveAndEnabled()) continue;
        if (count < kInline)
            inlineTargets[count] = Handle<Component>(c);
        else
            moreTargets.emplace_back(c);
        ++count;
    }
    for (std::size_t k = 0; k < count; ++k)
    {
        const Handle<Component>& h = k < kInline ? inlineTargets[k] : moreTargets[k - kInline];
        if (Component* c = h.Get(); c && c->IsActiveAndEnabled())
            world.Guard(what, c, [&] { call(*As<I>(c)); });
    }
}

} // namespace

EventSystem::EventSystem(World& world) : world_(world), input_(Input::For(world))
{
    world_.AddSystem(this);
    input_.WakeOnChange(*this);
}

EventSystem::~EventSystem()
{
    input_.StopWaking(*this);
    world_.RemoveSystem(this);
}

EventSystem& EventSystem::For(World& world)
{
    return world.Service<EventSystem>();
}

Graphic* EventSystem::Raycast(Vec2 screenPoint) const
{
    // The live graphics come from the world's index, so no walk of the scenes, and in no set
    // order, so no list is made for them: a graphic counts inside a canvas, none of whose
    // canvases on the way up is disabled, at the sort order of its outermost canvas. Of the hits,
    // the one of the highest order wins, the latest in scene order among equals (drawn last).
    Graphic* best = nullptr;
    int bestOrder = 0;
    world_.ForEachActive<Graphic>(
        [&](Graphic* g)
        {
            // The cheap tests first: most graphics are no raycast target, and the walk up is dearer.
            if (!g->raycastTarget() || !g->IsActiveAndEnabled()) return;
            const Canvas* outer = nullptr;
            bool disabled = false;
            for (const GameObject* o = &g->gameObject(); o && !disabled; o = o->parent())
                if (const Canvas* canvas = FinalComponentOf<Canvas>(*o))
                {
                    disabled = !canvas->enabled();
                    outer = canvas;
                }
            if (!outer || disabled) return;
            const int order = outer->sortOrder();
            if (best && (order < bestOrder || (order == bestOrder && ComponentIndex::Before(g, best))))
                return;
            RectTransform* rect = g->rectTransform();
            if (!rect || !rect->worldRect().Contains(screenPoint) || !g->IsRaycastLocationValid(screenPoint))
                return;
            best = g;
            bestOrder = order;
        });
    return best;
}

bool EventSystem::IsPointerOverGameObject() const
{
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [](const Pointer& p) { return p.data.hit.Alive(); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [pointerId](const Pointer& p)
                       { return p.data.pointerId == pointerId && p.data.hit.Alive(); });
}

void EventSystem::Follow()
{
    for (Pointer& p : pointers_)
        p.seen = false;
    for (const Touch& t : input_.touches())
        Process({t.fingerId, t.position, t.deltaPosition, t.phase == TouchPhase::Began,
                 t.phase == TouchPhase::Ended, t.phase == TouchPhase::Canceled});
    if (!input_.mouseAsTouch() && input_.mousePresent())
    {
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [](const Pointer& p)
                               { return p.data.pointerId == PointerEventData::kMousePointer; });
        Vec2 last = it != pointers_.end() ? it->data.position : input_.mousePosition();
        Process({PointerEventData::kMousePointer, input_.mousePosition(), input_.mousePosition() - last,
                 input_.GetMouseButtonDown(0), input_.GetMouseButtonUp(0), false});
    }
    // A pointer that went away unreleased (a finger lost with the frame) is let go quietly.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.seen; });
}

void EventSystem::Process(const Sample& s)
{
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.data.pointerId == s.id; });
    if (it == pointers_.end())
    {
        pointers_.push_back({});
        it = pointers_.end() - 1;
        it->data.pointerId = s.id;
    }
    Pointer& p = *it;
    p.seen = true;
    p.data.position = s.position;
    p.data.delta = s.delta;
    Graphic* g = Raycast(s.position);
    p.data.hit = g ? Handle<GameObject>(&g->gameObject()) : Handle<GameObject>();

    if (s.pressed) Press(p);
    if (p.held && !(s.delta == Vec2{})) Drag(p);
    if (p.held && (s.released || s.canceled)) Release(p, s.canceled);
}

void EventSystem::Press(Pointer& p)
{
    p.held = true;
    p.eligibleForClick = true;
    p.data.dragging = false;
    p.data.pressPosition = p.data.position;
    p.data.pressHit = p.data.hit;
    GameObject* hit = p.data.hit.Get();
    p.clickTarget = hit ? FindHandlerObject<IPointerClickHandler>(hit) : nullptr;
    p.dragTarget = hit ? FindHandlerObject<IDragHandler>(hit) : nullptr;
    PointerEventData data = p.data;
    if (hit)
        Send<IPointerDownHandler>(world_, FindHandlerObject<IPointerDownHandler>(hit), "pointer down",
                                  [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Drag(Pointer& p)
{
    GameObject* target = p.dragTarget.Get();
    if (!target) return;
    if (!p.data.dragging)
    {
        if ((p.data.position - p.data.pressPosition).Length() < dragThreshold_) return;
        p.data.dragging = true;
        if (!(p.dragTarget == p.clickTarget)) p.eligibleForClick = false;
    }
    PointerEventData data = p.data;
    Send<IDragHandler>(world_, target, "drag", [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(Pointer& p, bool canceled)
{
    p.held = false;
    PointerEventData data = p.data;
    bool click = !canceled && p.eligibleForClick;
    Handle<GameObject> clickTarget = p.clickTarget;
    p.data.dragging = false;
    p.eligibleForClick = false;
    p.clickTarget.Reset();
    p.dragTarget.Reset();
    if (GameObject* pressed = data.pressHit.Get())
        Send<IPointerUpHandler>(world_, FindHandlerObject<IPointerUpHandler>(pressed), "pointer up",
                                [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (!click) return;
    GameObject* hit = data.hit.Get();
    GameObject* under = hit ? FindHandlerObject<IPointerClickHandler>(hit) : nullptr;
    if (under && clickTarget.Get() == under)
        Send<IPointerClickHandler>(world_, under, "pointer click",
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

} // namespace Engine
