/*
 * Runs a real World frame by frame and checks what the input service shows after scripted events.
 * The fixture spends frame 1 on starting its reader, so scripts begin at frame 2, and expected
 * rows carry those frame numbers. Events go in through the input's source, world.Frame applies
 * them, and readers turn the resulting state into text rows that are compared whole. Comparing
 * whole lists also catches a touch that stays too long or appears in a wrong frame.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/testing/FrameTrace.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::kFrame;

namespace
{

// Drops the fraction, so 10.9 would read as 10; the tests use whole pixels, for which the text is
// exact.
std::string Num(float v)
{
    std::string s = std::to_string(static_cast<int>(v));
    return s;
}

// The expected strings in the tests must match this layout character by character.
std::string Row(std::int64_t frame, const Touch& t)
{
    return std::to_string(frame) + " finger " + std::to_string(t.fingerId) + " " + ToString(t.phase) +
           " at " + Num(t.position.x) + "," + Num(t.position.y) + " moved " + Num(t.deltaPosition.x) + "," +
           Num(t.deltaPosition.y);
}

// Records, in each frame's update (after the input step), what a reader of the input sees.
class InputReader : public Component
{
public:
    // The callback is given the reader's own rows, so it can append to them without holding a
    // pointer to the component.
    explicit InputReader(std::function<void(std::vector<std::string>&)> read) : read_(std::move(read)) {}
    void Update() override { read_(rows); }
    std::vector<std::string> rows;

private:
    std::function<void(std::vector<std::string>&)> read_;
};

class InputTest : public ::testing::Test
{
protected:
    InputTest() : input(Input::For(world))
    {
        reader = world.CreateObject("reader")->AddComponent<InputReader>(
            [this](std::vector<std::string>& rows)
            {
                // One row per touch and frame, in the order of touches(), so the rows also check
                // the press order. A frame without a finger adds nothing.
                for (const Touch& t : input.touches())
                    rows.push_back(Row(world.frameCount(), t));
            });
        world.Frame(kFrame); // frame 1: the reader starts; its updates run from here on
        // Starts each test with an empty record, whatever the starting frame added.
        reader->rows.clear();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
    // The frame the coming world.Frame call will run: 2 right after the fixture is built.
    std::int64_t Next() const { return world.frameCount() + 1; }

    // Must stay declared before input, which is bound to this world's service in the constructor's
    // initialiser list.
    World world;
    Input& input;
    InputReader* reader = nullptr;
};

TEST_F(InputTest, ForGivesOneServicePerWorld)
{
    EXPECT_EQ(&Input::For(world), &input);
    World other;
    // A second world makes its own service, so input sent to one cannot show up in the other.
    EXPECT_NE(&Input::For(other), &input);
}

struct TouchScript
{
    const char* name;
    // Gets the number of the first frame to run, so a script can place its events relative to it.
    std::function<void(InputSource&, std::int64_t first)> script;
    std::vector<std::string> rows; // frames counted from 2
};

// Test names and failure messages show the case by its name.
void PrintTo(const TouchScript& c, std::ostream* os)
{
    *os << c.name;
}

class TouchPhases : public InputTest, public ::testing::WithParamInterface<TouchScript>
{
};

TEST_P(TouchPhases, FollowTheScript)
{
    // The whole script is queued before a frame runs; what spreads it out is the frame number on
    // each event. The five frames are 2 to 6, and since the longest scripts end in frame 5, the
    // last one shows that lifted fingers are gone.
    GetParam().script(input.source(), Next());
    Frames(5);
    EXPECT_EQ(reader->rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Input, TouchPhases,
    ::testing::Values(
        TouchScript{"DownMoveStillUp",
                    [](InputSource& s, std::int64_t f)
                    {
                        // With f = 2 the events fall in frames 2, 3 and 5. Frame 4 has none, so
                        // the finger turns Stationary with no movement. The release in frame 5
                        // brings its own position, and the step from 15,10 to 15,20 shows as a
                        // movement of 0,10 on the Ended touch.
                        s.TouchDown(0, {10, 10}, f);
                        s.TouchMove(0, {15, 10}, f + 1);
                        s.TouchUp(0, {15, 20}, f + 3);
                    },
                    {"2 finger 0 Began at 10,10 moved 0,0", "3 finger 0 Moved at 15,10 moved 5,0",
                     "4 finger 0 Stationary at 15,10 moved 0,0", "5 finger 0 Ended at 15,20 moved 0,10"}},
        TouchScript{"Cancelled",
                    [](InputSource& s, std::int64_t f)
                    {
                        s.TouchDown(3, {10, 10}, f);
                        // A cancel carries no position, so the touch keeps its last one, 10,10.
                        s.TouchCancel(3, f + 1);
                    },
                    {"2 finger 3 Began at 10,10 moved 0,0", "3 finger 3 Canceled at 10,10 moved 0,0"}},
        // Press and release queued for one step: the release waits a frame so the press is seen.
        TouchScript{"TapInOneStep",
                    [](InputSource& s, std::int64_t) {
                        // Takes the default kNextFrame, which puts both halves of the tap in the
                        // same step; the given first frame is not needed.
                        s.Tap({40, 50});
                    },
                    {"2 finger 0 Began at 40,50 moved 0,0", "3 finger 0 Ended at 40,50 moved 0,0"}},
        // Moves in the frame of the press keep it a press, at the last position, unmoved.
        TouchScript{"MovesInThePressFrame",
                    [](InputSource& s, std::int64_t f)
                    {
                        s.TouchDown(0, {0, 0}, f);
                        s.TouchMove(0, {4, 0}, f);
                        s.TouchMove(0, {4, 3}, f);
                        s.TouchUp(0, {4, 3}, f);
                    },
                    {"2 finger 0 Began at 4,3 moved 0,0", "3 finger 0 Ended at 4,3 moved 0,0"}},
        TouchScript{"TwoFingersInPressOrder",
                    [](InputSource& s, std::int64_t f)
                    {
                        // Finger 7 goes down before finger 2 and so stays ahead of it in frames 3
                        // and 4: the order is by press, not by id.
                        s.TouchDown(7, {1, 1}, f);
                        s.TouchDown(2, {9, 9}, f + 1);
                        s.TouchUp(7, {1, 1}, f + 2);
                        s.TouchUp(2, {9, 9}, f + 3);
                    },
                    {"2 finger 7 Began at 1,1 moved 0,0", "3 finger 7 Stationary at 1,1 moved 0,0",
                     "3 finger 2 Began at 9,9 moved 0,0", "4 finger 7 Ended at 1,1 moved 0,0",
                     "4 finger 2 Stationary at 9,9 moved 0,0", "5 finger 2 Ended at 9,9 moved 0,0"}},
        // Released and pressed again in one step: the second press waits for the next frame.
        TouchScript{"UpAndDownAgainInOneStep",
                    [](InputSource& s, std::int64_t f)
                    {
                        // Two events are held back in turn. Frame 3 applies the release, so the
                        // second press moves to frame 4. The release meant for frame 4 then meets
                        // a press made in that same frame and moves to frame 5.
                        s.TouchDown(0, {1, 1}, f);
                        s.TouchUp(0, {1, 1}, f + 1);
                        s.TouchDown(0, {2, 2}, f + 1);
                        s.TouchUp(0, {2, 2}, f + 2);
                    },
                    {"2 finger 0 Began at 1,1 moved 0,0", "3 finger 0 Ended at 1,1 moved 0,0",
                     "4 finger 0 Began at 2,2 moved 0,0", "5 finger 0 Ended at 2,2 moved 0,0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, EventsWaitForTheirFrameAndLateOnesApplyAtOnce)
{
    // Next() is 2 here, so this press is due in frame 4, while the one marked frame 0 is already
    // past and applies in frame 2. Finger 1 is therefore the older touch and comes first in frame
    // 4, although it was queued second.
    input.source().TouchDown(0, {1, 1}, Next() + 2);
    input.source().TouchDown(1, {2, 2}, 0); // a frame long gone
    Frames(3);
    EXPECT_EQ(reader->rows, (std::vector<std::string>{"2 finger 1 Began at 2,2 moved 0,0",
                                                      "3 finger 1 Stationary at 2,2 moved 0,0",
                                                      "4 finger 1 Stationary at 2,2 moved 0,0",
                                                      "4 finger 0 Began at 1,1 moved 0,0"}));
}

TEST_F(InputTest, MeaninglessEventsAreDroppedWithAWarning)
{
    LogCapture log;
    // Each of the four fails for its own reason: fingers 4 and 5 are not down, the left button is
    // not held, and button 9 is beyond the three the service knows.
    input.source().TouchMove(4, {1, 1});
    input.source().TouchUp(5, {1, 1});
    input.source().MouseUp(0, {1, 1});
    input.source().MouseDown(9, {1, 1});
    Frames(2);
    EXPECT_TRUE(reader->rows.empty());
    EXPECT_EQ(log.Count(LogKind::Warning), 4);
    EXPECT_TRUE(
        log.Contains(LogKind::Warning, "TouchMove (finger or button 4) dropped: that finger is not down"));
    // Dropped events are gone, not held back; otherwise they would warn again in the second frame.
    EXPECT_EQ(input.source().pendingCount(), 0u);
}

TEST_F(InputTest, MouseButtonsPositionAndWheel)
{
    std::vector<std::string> rows;
    auto sample = [&]
    {
        rows.push_back(std::to_string(world.frameCount()) + " down " +
                       std::to_string(input.GetMouseButtonDown(0)) + " held " +
                       std::to_string(input.GetMouseButton(0)) + " up " +
                       std::to_string(input.GetMouseButtonUp(0)) + " at " + Num(input.mousePosition().x) +
                       "," + Num(input.mousePosition().y) + " wheel " + Num(input.mouseScrollDelta().y));
    };
    // Checked before the first mouse event, since the click below gives the mouse its position.
    EXPECT_FALSE(input.mousePresent());
    // The release is held back to frame 3 because it shares a step with its press. The wheel event
    // queued behind it still counts in frame 2, and its delta is back to 0 a frame later. The
    // position outlasts both.
    input.source().Click({30, 40});
    input.source().Wheel({0, 2});
    for (int i = 0; i < 3; ++i)
    {
        world.Frame(kFrame);
        sample();
    }
    EXPECT_TRUE(input.mousePresent());
    EXPECT_EQ(rows, (std::vector<std::string>{"2 down 1 held 1 up 0 at 30,40 wheel 2",
                                              "3 down 0 held 0 up 1 at 30,40 wheel 0",
                                              "4 down 0 held 0 up 0 at 30,40 wheel 0"}));
    EXPECT_TRUE(input.touches().empty()) << "the mouse plays no finger unless asked to";
}

TEST_F(InputTest, KeysPressedThisFrame)
{
    // Press and release are due in the same step, so the release waits: frame 2 shows down and
    // held, frame 3 shows up and no longer held, and frame 4 has cleared the up flag.
    input.source().KeyPress(Key::Escape);
    world.Frame(kFrame);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    world.Frame(kFrame);
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    world.Frame(kFrame);
    EXPECT_FALSE(input.GetKeyUp(Key::Escape));
}

TEST_F(InputTest, MouseAsTouchPlaysFingerZero)
{
    input.SetMouseAsTouch(true);
    std::int64_t f = Next();
    // With f = 2 the button's press, move and release land in frames 2, 3 and 5, and frame 4 gives
    // the Stationary row. The right button goes down in frame 6 and stays down through frame 7,
    // yet adds no row.
    input.source().MouseDown(0, {100, 200}, f);
    input.source().MouseMove({110, 190}, f + 1);
    input.source().MouseUp(0, {110, 190}, f + 3);
    input.source().MouseDown(1, {0, 0}, f + 4); // only the left button plays the finger
    Frames(6);
    EXPECT_EQ(reader->rows, (std::vector<std::string>{"2 finger 0 Began at 100,200 moved 0,0",
                                                      "3 finger 0 Moved at 110,190 moved 10,-10",
                                                      "4 finger 0 Stationary at 110,190 moved 0,0",
                                                      "5 finger 0 Ended at 110,190 moved 0,0"}));
}

TEST_F(InputTest, SwitchingMouseAsTouchOffWhileHeldCancelsTheFinger)
{
    input.SetMouseAsTouch(true);
    input.source().MouseDown(0, {5, 5});
    Frames(1);
    // Takes effect in frame 3, where the finger is shown once more as Canceled; frame 4 then has
    // no touch.
    input.SetMouseAsTouch(false);
    Frames(2);
    EXPECT_EQ(reader->rows, (std::vector<std::string>{"2 finger 0 Began at 5,5 moved 0,0",
                                                      "3 finger 0 Canceled at 5,5 moved 0,0"}));
    // Only the finger was cancelled. The mouse button had no release, so it still reads as held.
    EXPECT_TRUE(input.GetMouseButton(0));
}

// What a frame's input shows beyond the idle state (no finger, nothing pressed or released).
std::string Shown(const Input& input, std::int64_t frame)
{
    // Mouse position and wheel are left out, so a frame in which only those change counts as idle.
    // The result is empty for an idle frame, which the readers below use as their test for having
    // nothing to do.
    std::string row;
    for (const Touch& t : input.touches())
        row += " " + Row(frame, t);
    for (int button = 0; button < Input::kMouseButtons; ++button)
    {
        if (input.GetMouseButtonDown(button)) row += " down " + std::to_string(button);
        if (input.GetMouseButton(button)) row += " held " + std::to_string(button);
        if (input.GetMouseButtonUp(button)) row += " up " + std::to_string(button);
    }
    for (Key key : {Key::Escape, Key::Space, Key::Alpha1})
    {
        if (input.GetKeyDown(key)) row += " key down";
        if (input.GetKey(key)) row += " key held";
        if (input.GetKeyUp(key)) row += " key up";
    }
    return row.empty() ? row : std::to_string(frame) + row;
}

// Sleeps whenever the input shows nothing, to be woken by the input's next step.
class SleepingReader : public Component
{
public:
    void Update() override
    {
        Input& input = Input::For(world());
        const std::string row = Shown(input, world().frameCount());
        if (row.empty())
        {
            // The wake is asked for each time before going to sleep; without it nothing here would
            // start the updates again. While a finger or button is held the row is not empty, so
            // the component stays awake and records the still frames too.
            input.WakeOnInput(*this);
            SleepUpdates();
            return;
        }
        rows.push_back(row);
    }
    std::vector<std::string> rows;
};

TEST_F(InputTest, AnUpdaterWokenOnInputSeesEveryFrameThatShowsAnything)
{
    std::vector<std::string> awake;
    // The reference reader never sleeps, so its list is what the sleeping one has to reproduce.
    world.CreateObject("awake")->AddComponent<InputReader>(
        [&](std::vector<std::string>&)
        {
            if (std::string row = Shown(input, world.frameCount()); !row.empty()) awake.push_back(row);
        });
    auto* sleeper = world.CreateObject("sleeper")->AddComponent<SleepingReader>();
    // Idle frames give the sleeper time to fall asleep before the first event. The waits after the
    // later events serve the same end, except while the finger or the button is held.
    Frames(3);
    InputSource& source = input.source();
    source.KeyPress(Key::Escape);
    Frames(4);
    source.Tap({10, 20});
    Frames(4);
    source.TouchDown(1, {30, 40});
    Frames(3);
    source.TouchMove(1, {35, 40});
    Frames(2);
    source.TouchUp(1, {35, 40});
    // The finger lifts in frame 18 and the right button clicks in frames 20 and 21. Frame 19 shows
    // nothing while the click is still queued, so the sleeper must be woken again for an event
    // that was pushed before it fell asleep.
    source.Click({5, 5}, Next() + 2, 1);
    Frames(6);
    input.SetMouseAsTouch(true);
    // The left button now shows both as a button and as finger 0, and both must appear in the two
    // lists alike.
    source.MouseDown(0, {50, 50});
    Frames(3);
    source.MouseUp(0, {50, 50});
    Frames(3);
    input.SetMouseAsTouch(false);
    Frames(3);
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_FALSE(awake.empty());
    EXPECT_EQ(sleeper->rows, awake);
    // Shows that the lists agree although the sleeper really slept, not because it ran in each
    // frame.
    EXPECT_TRUE(sleeper->updatesAsleep());
}

} // namespace
