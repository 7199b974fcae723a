#pragma once
// Pointer events of a world's UI, in the frame's input step (after the Input service fixed the
// frame's state). Each finger is a pointer, and so is the mouse's left button unless the mouse
// plays a finger (Input::SetMouseAsTouch).
//
// Raycast: the topmost graphic under a point among those that are active and enabled, raycast
// targets, under an enabled canvas, and whose own test lets the point through (an image's alpha
// threshold). Topmost: the higher sort order of the outermost canvas, then the later in the
// hierarchy (children over their parent, later siblings over earlier ones, later roots and scenes
// over earlier ones).
//
// Per pointer: at the press, pointer-down goes to the handler above the graphic hit; while held,
// drags go to the drag handler once the pointer has moved the drag threshold (a drag handler
// other than the click handler takes the click away); at the release, pointer-up goes to the
// handler above the graphic pressed, and a click to the click handler above the graphic now under
// the pointer when it is the one found at the press. A cancelled touch gets its pointer-up and no
// click. Exceptions from handlers are logged and the frame goes on.

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandlers.h"

#include <vector>

namespace Engine
{

class Graphic;

class EventSystem : public FrameSystem
{
public:
    explicit EventSystem(World& world);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem& For(World& world);

    Graphic* Raycast(Vec2 screenPoint) const;

    // Whether a pointer was over a raycast target at this frame's input step: any pointer, or
    // the one given (a finger id, or PointerEventData::kMousePointer).
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(int pointerId) const;

    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    void OnInput() override
    {
        // Most frames: no pointer held, no finger down and no mouse, so nothing to send or let go;
        // the step leaves the system out until the input service changes.
        if (pointers_.empty() && input_.touches().empty() &&
            (input_.mouseAsTouch() || !input_.mousePresent()))
            return SleepStep(kInputStep);
        Follow();
    }

private:
    struct Pointer
    {
        PointerEventData data;
        bool held = false;
        bool eligibleForClick = false;
        Handle<GameObject> clickTarget;
        Handle<GameObject> dragTarget;
        bool seen = false;
    };
    struct Sample
    {
        int id;
        Vec2 position, delta;
        bool pressed, released, canceled;
    };
    [[gnu::noinline]] void Follow();
    void Process(const Sample& s);
    void Press(Pointer& p);
    void Drag(Pointer& p);
    void Release(Pointer& p, bool canceled);

    World& world_;
    Input& input_;
    std::vector<Pointer> pointers_;
    float dragThreshold_ = 10;
};

} // namespace Engine
