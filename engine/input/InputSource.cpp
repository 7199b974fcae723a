/*
 * Turns calls for touches, mouse and keys into events in one queue, where each entry keeps the
 * frame it is meant for. The helpers go through Push, which also wakes the input step if a system
 * is registered. That step takes what is due with TakeDue and hands back through Defer what has to
 * wait.
 */
#include "engine/input/InputSource.h"

#include "engine/core/World.h"

#include <algorithm>

namespace Engine
{

const char* ToString(InputEvent::Kind kind)
{
    // Indexed by the enum's value, so the names must stay in the order of InputEvent::Kind.
    static const char* names[] = {"TouchDown", "TouchMove", "TouchUp", "TouchCancel", "MouseMove",
                                  "MouseDown", "MouseUp",   "Wheel",   "KeyDown",     "KeyUp"};
    return names[static_cast<int>(kind)];
}

void InputSource::Push(const InputEvent& e, std::int64_t frame)
{
    queue_.push_back({e, frame});
    if (wakes_) wakes_->WakeStep(FrameSystem::kInputStep);
}

void InputSource::TouchDown(int finger, Vec2 position, std::int64_t frame)
{
    Push({InputEvent::Kind::TouchDown, finger, position, {}, {}}, frame);
}

void InputSource::TouchMove(int finger, Vec2 position, std::int64_t frame)
{
    Push({InputEvent::Kind::TouchMove, finger, position, {}, {}}, frame);
}

void InputSource::TouchUp(int finger, Vec2 position, std::int64_t frame)
{
    Push({InputEvent::Kind::TouchUp, finger, position, {}, {}}, frame);
}

void InputSource::TouchCancel(int finger, std::int64_t frame)
{
    Push({InputEvent::Kind::TouchCancel, finger, {}, {}, {}}, frame);
}

void InputSource::MouseMove(Vec2 position, std::int64_t frame)
{
    Push({InputEvent::Kind::MouseMove, 0, position, {}, {}}, frame);
}

void InputSource::MouseDown(int button, Vec2 position, std::int64_t frame)
{
    Push({InputEvent::Kind::MouseDown, button, position, {}, {}}, frame);
}

void InputSource::MouseUp(int button, Vec2 position, std::int64_t frame)
{
    Push({InputEvent::Kind::MouseUp, button, position, {}, {}}, frame);
}

void InputSource::Wheel(Vec2 delta, std::int64_t frame)
{
    Push({InputEvent::Kind::Wheel, 0, {}, delta, {}}, frame);
}

void InputSource::KeyDown(Key key, std::int64_t frame)
{
    Push({InputEvent::Kind::KeyDown, 0, {}, {}, key}, frame);
}

void InputSource::KeyUp(Key key, std::int64_t frame)
{
    Push({InputEvent::Kind::KeyUp, 0, {}, {}, key}, frame);
}

void InputSource::Tap(Vec2 position, std::int64_t frame, int finger)
{
    TouchDown(finger, position, frame);
    // kNextFrame is a marker of -1, so adding 1 would turn it into frame 0. A tap for frame 7 goes
    // down in 7 and up in 8.
    TouchUp(finger, position, frame == kNextFrame ? kNextFrame : frame + 1);
}

void InputSource::Click(Vec2 position, std::int64_t frame, int button)
{
    MouseDown(button, position, frame);
    MouseUp(button, position, frame == kNextFrame ? kNextFrame : frame + 1);
}

void InputSource::KeyPress(Key key, std::int64_t frame)
{
    KeyDown(key, frame);
    KeyUp(key, frame == kNextFrame ? kNextFrame : frame + 1);
}

void InputSource::TakeDue(std::int64_t frame, std::vector<InputEvent>& due)
{
    due.clear();
    // At frame 5, entries for 3, 5 and kNextFrame are due and one for 6 stays.
    auto isDue = [frame](const Queued& q) { return q.frame == kNextFrame || q.frame <= frame; };
    for (const Queued& q : queue_)
        if (isDue(q)) due.push_back(q.event);
    std::erase_if(queue_, isDue);
}

void InputSource::Defer(std::span<const InputEvent> events)
{
    // Room is made first and then filled by index, which keeps the events in their order. The span
    // must not point into queue_, since the insert can move its storage.
    queue_.insert(queue_.begin(), events.size(), Queued{});
    for (std::size_t i = 0; i < events.size(); ++i)
        queue_[i] = {events[i], kNextFrame};
}

} // namespace Engine
