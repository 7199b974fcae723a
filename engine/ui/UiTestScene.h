#pragma once
// Test support for UI tests: a world with a screen-sized root canvas, and rectangles placed by
// their screen rectangle under it (anchored and pivoted at the parent's lower-left corner).

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/testing/FrameTrace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace Engine::Testing
{

class UiTestScene
{
public:
    UiTestScene() : input(Input::For(world)), events(EventSystem::For(world))
    {
        canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // `r` is relative to the parent's lower-left corner (the screen's, under the canvas).
    RectTransform* AddRect(const std::string& name, GameObject* parent, Rect r)
    {
        GameObject* o = world.CreateObject(name, parent ? parent : canvasObject);
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetPivot({0, 0});
        rect->SetGeometry({0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
        return rect;
    }
    Image* AddImage(const std::string& name, GameObject* parent, Rect r)
    {
        return AddRect(name, parent, r)->gameObject().AddComponent<Image>();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
    std::int64_t Next() const { return world.frameCount() + 1; }

    World world;
    Input& input;
    EventSystem& events;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

} // namespace Engine::Testing
