/*
 * Turns queued input events into per-frame state: touches, mouse, wheel and keys. Each step first
 * rolls last frame's state forward, then applies the due events in order, and last derives a touch
 * from mouse button 0 if that is switched on. An event that would hide another one within the same
 * frame goes back to the source, and later events on its channel wait behind it. The touch list
 * and its emulated flags are parallel arrays and must change together.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine
{

const char* ToString(TouchPhase phase)
{
    // Indexed by the enum's value, so the names must follow the order of TouchPhase.
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    return names[static_cast<int>(phase)];
}

namespace
{
bool Over(const Touch& t)
{
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}
} // namespace

Input::Input(World& world) : world_(world)
{
    world_.AddSystem(this);
    // A push wakes this system, so its step can sleep while there is no input.
    source_.WakesOnPush(this);
}

Input::~Input()
{
    world_.RemoveSystem(this);
}

// The flag keeps a real finger apart from the mouse's touch even if their ids match. The pointer
// goes stale once touches_ grows or shrinks.
Touch* Input::FindTouch(int finger, bool emulated)
{
    for (std::size_t i = 0; i < touches_.size(); ++i)
        if (touches_[i].fingerId == finger && emulated_[i] == emulated) return &touches_[i];
    return nullptr;
}

void Input::Roll()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touches_.size(); ++i)
    {
        // A finished touch was visible for its frame and goes now; the rest close up in place.
        // [Ended, Moved] becomes a single Stationary touch.
        if (Over(touches_[i])) continue;
        touches_[kept] = touches_[i];
        touches_[kept].phase = TouchPhase::Stationary;
        touches_[kept].deltaPosition = {};
        emulated_[kept] = emulated_[i];
        ++kept;
    }
    touches_.resize(kept);
    emulated_.resize(kept);
    // Only the event pass sets these: a frame without events leaves nothing to clear.
    if (!eventsApplied_) return;
    // Only the edges and the wheel are cleared; the held states last until a release.
    eventsApplied_ = false;
    mouseDown_ = {};
    mouseUp_ = {};
    wheel_ = {};
    keyDown_ = {};
    keyUp_ = {};
}

// False means the event must wait for a later frame. True means it is done with, which includes
// events dropped with a warning.
bool Input::Apply(const InputEvent& e)
{
    using Kind = InputEvent::Kind;
    auto dropped = [&e](const char* why)
    {
        Log::Warning("Input: {0} (finger or button {1}) dropped: {2}", ToString(e.kind), e.id, why);
        return true;
    };
    switch (e.kind)
    {
    case Kind::TouchDown:
        // A finger lifted this frame stays listed until the next roll, so its new press waits for
        // that.
        if (Touch* t = FindTouch(e.id, false))
            return Over(*t) ? false : dropped("that finger is already down");
        touches_.push_back({e.id, TouchPhase::Began, e.position, {}});
        emulated_.push_back(false);
        return true;
    case Kind::TouchMove:
    case Kind::TouchUp:
    case Kind::TouchCancel:
    {
        Touch* t = FindTouch(e.id, false);
        if (!t || Over(*t)) return dropped("that finger is not down");
        if (e.kind != Kind::TouchMove && t->phase == TouchPhase::Began)
            return false; // the press must be seen for a frame first
        if (e.kind == Kind::TouchCancel)
        {
            t->phase = TouchPhase::Canceled;
            return true;
        }
        // A finger pressed this frame has no movement yet: it was not there the frame before.
        if (t->phase != TouchPhase::Began) t->deltaPosition = t->deltaPosition + (e.position - t->position);
        // Comes after the delta, which needs the old position: moves from 10 to 13 and 15 in one
        // frame add 3 and 2, giving 5.
        t->position = e.position;
        if (e.kind == Kind::TouchUp)
            t->phase = TouchPhase::Ended;
        else if (t->phase == TouchPhase::Stationary && !(t->deltaPosition == Vec2{}))
            t->phase = TouchPhase::Moved;
        return true;
    }
    case Kind::MouseMove:
        mousePosition_ = e.position;
        mousePresent_ = true;
        return true;
    case Kind::MouseDown:
    case Kind::MouseUp:
    {
        // Must come before the id is used as an index below.
        if (!Valid(e.id)) return dropped("no such mouse button");
        auto b = static_cast<std::size_t>(e.id);
        bool down = e.kind == Kind::MouseDown;
        // One button shows only one edge a frame: a release waits while this frame's press stands,
        // and a press while its release does.
        if (down ? mouseUp_[b] : mouseDown_[b]) return false;
        if (down == mouseHeld_[b])
            return dropped(down ? "that button is already held" : "that button is not held");
        mousePosition_ = e.position;
        mousePresent_ = true;
        (down ? mouseDown_ : mouseUp_)[b] = true;
        mouseHeld_[b] = down;
        return true;
    }
    case Kind::Wheel:
        wheel_ = wheel_ + e.wheel;
        return true;
    case Kind::KeyDown:
    case Kind::KeyUp:
    {
        std::size_t k = Index(e.key);
        if (k >= keyHeld_.size()) return dropped("no such key");
        bool down = e.kind == Kind::KeyDown;
        // Checked before the held state, so a quick tap is spread over two frames instead of
        // losing its press.
        if (down ? keyUp_[k] : keyDown_[k]) return false;
        if (down && keyHeld_[k]) return true; // a repeat of a held key changes nothing
        if (!down && !keyHeld_[k]) return dropped("that key is not held");
        (down ? keyDown_ : keyUp_)[k] = true;
        keyHeld_[k] = down;
        return true;
    }
    }
    return true;
}

// Runs after the frame's events, so it sees the mouse's final state.
void Input::Emulate()
{
    Touch* t = FindTouch(kMouseFinger, true);
    if (!mouseAsTouch_)
    {
        // Switching the emulation off cancels a live touch; the next roll removes it.
        if (t && !Over(*t)) t->phase = TouchPhase::Canceled;
        return;
    }
    // Only a press starts a touch: switching the emulation on while the button is held gives none
    // until the next press.
    if (mouseDown_[0])
    {
        if (!t)
        {
            touches_.push_back({kMouseFinger, TouchPhase::Began, mousePosition_, {}});
            emulated_.push_back(true);
            emulatedLast_ = mousePosition_;
        }
        return;
    }
    if (!t || Over(*t)) return;
    // Measured once a frame from the last position used, so several mouse moves count as one step.
    t->deltaPosition = mousePosition_ - emulatedLast_;
    t->position = mousePosition_;
    emulatedLast_ = mousePosition_;
    // Asked first, because after a release the button is no longer held and the next branch would
    // cancel the touch.
    if (mouseUp_[0])
        t->phase = TouchPhase::Ended;
    else if (!mouseHeld_[0])
        t->phase = TouchPhase::Canceled;
    else if (!(t->deltaPosition == Vec2{}))
        t->phase = TouchPhase::Moved;
}

// Good for one wake: Step empties the list, so a component that wants more must ask again.
void Input::WakeOnInput(Component& c)
{
    const Handle<Component> handle(&c);
    if (std::find(wakeOnInput_.begin(), wakeOnInput_.end(), handle) == wakeOnInput_.end())
        wakeOnInput_.push_back(handle);
}

void Input::SetMouseAsTouch(bool on)
{
    mouseAsTouch_ = on;
    // The touch may have to be cancelled without any event arriving, so the step is woken by hand.
    WakeStep(kInputStep);
    for (FrameSystem* f : followers_)
        f->WakeStep(kInputStep);
}

// The list holds plain pointers, so a follower must call StopWaking before it is destroyed.
void Input::WakeOnChange(FrameSystem& system)
{
    if (std::find(followers_.begin(), followers_.end(), &system) == followers_.end())
        followers_.push_back(&system);
}

void Input::StopWaking(FrameSystem& system)
{
    std::erase(followers_, &system);
}

void Input::Step()
{
    for (FrameSystem* f : followers_)
        f->WakeStep(kInputStep);
    if (!wakeOnInput_.empty())
    {
        for (const Handle<Component>& handle : wakeOnInput_)
            if (Component* c = handle.Get()) c->WakeUpdates();
        wakeOnInput_.clear();
    }
    // Must come before new events: it clears the edges and finished touches that made earlier ones
    // wait.
    if (!touches_.empty() || eventsApplied_) Roll();
    if (source_.pendingCount() > 0)
        ApplyQueued();
    else if (mouseAsTouch_ || !touches_.empty())
        Emulate();
}

// Down, up, down of one finger in one batch take three passes: the first applies the press and
// holds back the rest, the second ends the touch, and the third, after a roll has removed it,
// begins the new one.
void Input::ApplyQueued()
{
    eventsApplied_ = true;
    // The pass's lists are the service's own, kept with their room: a tap's steps allocate nothing.
    std::vector<InputEvent>& due = due_;
    std::vector<InputEvent>& deferred = deferred_;
    // Channels that held an event back: what follows on them waits too, to keep their order.
    std::vector<int>& blockedFingers = blockedFingers_;
    std::vector<Key>& blockedKeys = blockedKeys_;
    deferred.clear();
    blockedFingers.clear();
    blockedKeys.clear();
    // Moves and all buttons share one channel, so a move after a waiting release cannot shift the
    // position early.
    bool mouseBlocked = false;
    source_.TakeDue(world_.frameCount(), due);
    for (const InputEvent& e : due)
    {
        using Kind = InputEvent::Kind;
        if (e.kind == Kind::Wheel)
        {
            Apply(e); // scrolling adds up; it never has to wait
            continue;
        }
        // Relies on the touch kinds coming first in the enum, with TouchCancel the last of them.
        bool touch = e.kind <= Kind::TouchCancel;
        bool key = e.kind == Kind::KeyDown || e.kind == Kind::KeyUp;
        bool blocked =
            touch ? std::find(blockedFingers.begin(), blockedFingers.end(), e.id) != blockedFingers.end()
            : key ? std::find(blockedKeys.begin(), blockedKeys.end(), e.key) != blockedKeys.end()
                  : mouseBlocked;
        // A blocked event is never tried, or it could overtake the one it waits behind.
        if (!blocked && Apply(e)) continue;
        deferred.push_back(e);
        if (touch)
            blockedFingers.push_back(e.id);
        else if (key)
            blockedKeys.push_back(e.key);
        else
            mouseBlocked = true;
    }
    if (!deferred.empty()) source_.Defer(deferred);
    Emulate();
}

} // namespace Engine
