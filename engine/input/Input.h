#pragma once
// The input service of a world: touches, mouse and keys as fixed for the current frame.
//
// At the start of the frame's input step the state of the previous frame is rolled over (lifted
// and cancelled fingers go, the others become stationary; this-frame flags clear) and the raw
// events due are applied in order. From then on the state is constant for the frame.
//
// A finger, a mouse button and a key each make at most one press or release per frame: an event
// that would make a second one (a release queued in the frame of its press, say) is held back to
// the next input step, and so is everything after it on the same finger, mouse or key, so that
// every press is seen for at least one frame. Events that make no sense (a move of a finger that
// is not down, a second press of a held button) are dropped with a warning.
//
// Positions are screen pixels, origin at the bottom-left corner, y up.
//
// Mouse-as-touch (for desktop play): the left button acts as finger 0, and the event system then
// takes the mouse only through that finger.

#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

#include <array>
#include <vector>

namespace Engine
{

class Input : public FrameSystem
{
public:
    static constexpr int kMouseButtons = 3;
    static constexpr int kMouseFinger = 0; // the finger the mouse plays as

    explicit Input(World& world);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The world's input service, made and registered on first use.
    static Input& For(World& world) { return world.Service<Input>(); } // inline: asked for each frame

    // Where scripted and back-end events go.
    InputSource& source() { return source_; }

    // Touches in the order their fingers went down.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }

    bool GetMouseButtonDown(int button) const { return Valid(button) && mouseDown_[button]; }
    bool GetMouseButton(int button) const { return Valid(button) && mouseHeld_[button]; }
    bool GetMouseButtonUp(int button) const { return Valid(button) && mouseUp_[button]; }
    Vec2 mousePosition() const { return mousePosition_; }
    // Whether any mouse event has given the mouse a position yet.
    bool mousePresent() const { return mousePresent_; }
    Vec2 mouseScrollDelta() const { return wheel_; }

    bool GetKeyDown(Key key) const { return keyDown_[Index(key)]; }
    bool GetKey(Key key) const { return keyHeld_[Index(key)]; }
    bool GetKeyUp(Key key) const { return keyUp_[Index(key)]; }

    bool mouseAsTouch() const { return mouseAsTouch_; }
    // Takes effect at the next input step; switching off while the left button is held cancels
    // the finger it plays.
    void SetMouseAsTouch(bool on);

    // Wakes the component's updates (Component::WakeUpdates) at the next input step that has
    // anything to apply or roll over: for an updater that follows the input and sleeps while there
    // is none, since the state it reads stays as it is until then.
    void WakeOnInput(Component& c);
    // A system whose input step follows this state and sleeps while it has nothing to follow:
    // woken at every input step that changes anything and at every mouse-as-touch switch.
    void WakeOnChange(FrameSystem& system);
    void StopWaking(FrameSystem& system);

    // Fixes this frame's state. Called by the frame loop. The frame's common case: no finger,
    // nothing applied last frame, nothing queued, no mouse playing a finger; then neither pass has
    // anything to do, and the step leaves the service out until an event is queued or the mouse
    // is made to play a finger.
    void OnInput() override
    {
        if (touches_.empty() && !eventsApplied_ && source_.pendingCount() == 0 && !mouseAsTouch_)
            return SleepStep(kInputStep);
        Step();
    }

private:
    static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    [[gnu::noinline]] void Step();
    void Roll();
    // The event pass: the raw events due, in order, each applied or held back to the next step.
    void ApplyQueued();
    // False when the event has to wait for the next input step.
    bool Apply(const InputEvent& e);
    Touch* FindTouch(int finger, bool emulated);
    void Emulate();

    World& world_;
    InputSource source_;
    std::vector<Touch> touches_;
    std::vector<bool> emulated_; // beside touches_: the finger the mouse plays
    std::array<bool, kMouseButtons> mouseDown_{}, mouseHeld_{}, mouseUp_{};
    Vec2 mousePosition_;
    Vec2 emulatedLast_;
    Vec2 wheel_;
    bool mousePresent_ = false;
    bool mouseAsTouch_ = false;
    bool eventsApplied_ = false; // this-frame flags may be set
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyDown_{}, keyHeld_{}, keyUp_{};
    // ApplyQueued's lists.
    std::vector<InputEvent> due_, deferred_;
    std::vector<int> blockedFingers_;
    std::vector<Key> blockedKeys_;
    std::vector<Handle<Component>> wakeOnInput_;
    std::vector<FrameSystem*> followers_;
};

} // namespace Engine
