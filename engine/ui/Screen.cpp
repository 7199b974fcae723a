/*
 * Stores a new screen size and passes the change on to the UI. SetSize walks every scene's objects
 * from the roots down and hands each topmost rectangle the old and new frames.
 */
#include "engine/ui/Screen.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{
namespace
{
// UI trees may hang below plain objects; each tree root follows the screen.
template <class F> void ForEachTreeRoot(GameObject* o, F& f)
{
    // The walk stops at a tree root, so rectangles below it are not visited here.
    if (RectTransform* r = o->GetComponent<RectTransform>(); r && !r->parentRect())
    {
        f(*r);
        return;
    }
    for (std::size_t i = 0; i < o->childCount(); ++i)
        ForEachTreeRoot(o->child(i), f);
}
} // namespace

Screen& Screen::For(World& world)
{
    return world.Service<Screen>();
}

void Screen::SetSize(int width, int height)
{
    // Taken before the members change, since ParentReframed needs both frames.
    RectTransform::Frame before{size(), {0, 0}};
    width_ = width;
    height_ = height;
    safeArea_ = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    RectTransform::Frame now{size(), {0, 0}};
    if (now.size == before.size) return;
    auto follow = [&](RectTransform& r) { r.ParentReframed(before, now); };
    for (std::size_t s = 0; s < world_.sceneCount(); ++s)
    {
        Scene& scene = world_.scene(s);
        for (std::size_t i = 0; i < scene.rootCount(); ++i)
            ForEachTreeRoot(scene.root(i), follow);
    }
}

} // namespace Engine
