#pragma once
// Raw input events waiting for the input step. Tests and the headless player script them for a
// given frame or for the next input step; the window back end pushes what the system reports, the
// same way. Positions are screen pixels with the origin at the bottom-left corner, y up.

#include "engine/core/Math.h"
#include "engine/input/Key.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine
{

class FrameSystem;

struct InputEvent
{
    enum class Kind
    {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel,
        KeyDown,
        KeyUp
    };
    Kind kind = Kind::MouseMove;
    int id = 0; // finger id for touches, button (0 left, 1 right, 2 middle) for the mouse
    Vec2 position;
    Vec2 wheel;
    Key key = Key::Escape;
};

const char* ToString(InputEvent::Kind kind);

class InputSource
{
public:
    // "At the next input step", whatever its frame number.
    static constexpr std::int64_t kNextFrame = -1;

    // Queues `e` for the input step of frame `frame` (World::frameCount() during that frame). An
    // event due in a frame that has passed is applied at the next input step.
    void Push(const InputEvent& e, std::int64_t frame = kNextFrame);

    void TouchDown(int finger, Vec2 position, std::int64_t frame = kNextFrame);
    void TouchMove(int finger, Vec2 position, std::int64_t frame = kNextFrame);
    void TouchUp(int finger, Vec2 position, std::int64_t frame = kNextFrame);
    void TouchCancel(int finger, std::int64_t frame = kNextFrame);
    void MouseMove(Vec2 position, std::int64_t frame = kNextFrame);
    void MouseDown(int button, Vec2 position, std::int64_t frame = kNextFrame);
    void MouseUp(int button, Vec2 position, std::int64_t frame = kNextFrame);
    void Wheel(Vec2 delta, std::int64_t frame = kNextFrame);
    void KeyDown(Key key, std::int64_t frame = kNextFrame);
    void KeyUp(Key key, std::int64_t frame = kNextFrame);

    // A press and its release: down in the frame given, up in the following one (queued for the
    // same next step, the release is held back a frame by the input step).
    void Tap(Vec2 position, std::int64_t frame = kNextFrame, int finger = 0);   // a finger
    void Click(Vec2 position, std::int64_t frame = kNextFrame, int button = 0); // the mouse
    void KeyPress(Key key, std::int64_t frame = kNextFrame);

    // The events due by `frame`, in queue order, into `due` (cleared first); they leave the queue.
    void TakeDue(std::int64_t frame, std::vector<InputEvent>& due);
    // Puts events the input step could not apply in this frame at the head of the queue for the
    // next step, before anything queued meanwhile.
    void Defer(std::span<const InputEvent> events);
    std::size_t pendingCount() const { return queue_.size(); }

    // The system whose input step takes the events: woken from its sleep by every event queued.
    void WakesOnPush(FrameSystem* system) { wakes_ = system; }

private:
    struct Queued
    {
        InputEvent event;
        std::int64_t frame;
    };
    std::vector<Queued> queue_;
    FrameSystem* wakes_ = nullptr;
};

} // namespace Engine
