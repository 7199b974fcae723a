/*
 * Plays small timelines built in code through a World, one frame at a time or in one oversized
 * step, and compares what the director raised with expected rows. A trace row holds the frame
 * number, the part of the frame ("idle" between frames) and the text added, so one comparison
 * checks the events, their order and their frame. The fixture supplies a world, a trace and
 * directors wired to it, while tables of separate playbacks build a new World per case so that
 * frame numbers start again. kFrame is 1/64 s (16 of them make 0.25), exact in binary, so many
 * times can be compared with EXPECT_EQ.
 */
#include "engine/anim/PlayableDirector.h"

#include "engine/anim/TimelineSystem.h"
#include "engine/core/Log.h"
#include "engine/testing/FakeAlphaTarget.h"
#include "engine/testing/FrameTrace.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::FakeImage;
using Engine::Testing::FrameTrace;
using Engine::Testing::kFrame;
using Engine::Testing::TraceProbe;
using Rows = std::vector<std::string>;

namespace
{

// Returns the asset still mutable, so a test can add tracks, captions and cues before handing it
// to SetAsset. The signals stay in the order given; several tests list them out of time order on
// purpose.
std::shared_ptr<TimelineAsset> MakeAsset(double duration, std::vector<TimelineSignal> signals = {})
{
    auto asset = std::make_shared<TimelineAsset>();
    asset->duration = duration;
    asset->signals = std::move(signals);
    return asset;
}

// A world, a trace, and directors whose every event is written to the trace as "<id> <event>".
class TimelineTest : public ::testing::Test
{
protected:
    // The asset must not be null and must be set before Watch runs, because Watch reads the signal
    // names from it. Directors register in the order of these calls, which the tests of the
    // timeline step rely on.
    PlayableDirector* AddDirector(const std::string& id, std::shared_ptr<const TimelineAsset> asset,
                                  WrapMode mode = WrapMode::None, GameObject* parent = nullptr)
    {
        GameObject* o = world.CreateObject(id, parent);
        auto* d = o->AddComponent<PlayableDirector>();
        d->wrapMode = mode;
        d->SetAsset(std::move(asset));
        Watch(d, id);
        return d;
    }
    // Subscribes the trace to the director's events. The lambdas outlive this call, so they copy
    // id and the signal name; they also hold this, so they must not run once the fixture is gone.
    // Signals of an asset set later are not covered, as only the present asset's names are bound.
    void Watch(PlayableDirector* d, const std::string& id)
    {
        d->OnStopped.Add([this, id](PlayableDirector*) { trace.Add(id + " stopped"); });
        d->OnCaption.Add([this, id](const Caption& c) { trace.Add(id + " caption " + c.text); });
        d->OnAudioCue.Add([this, id](const AudioCue& a) { trace.Add(id + " audio " + a.clip); });
        // BindSignal adds a handler and keeps earlier ones, so a name used at two times must be
        // bound once. Binding it per marker would write two rows for each raise.
        std::vector<std::string> seen;
        for (const TimelineSignal& s : d->asset()->signals)
            if (std::find(seen.begin(), seen.end(), s.name) == seen.end())
            {
                seen.push_back(s.name);
                d->BindSignal(s.name, [this, id, name = s.name] { trace.Add(id + " " + name); });
            }
    }

    // Scenes go while the trace still lives: their teardown may write to it.
    void TearDown() override { world.Quit(); }

    // Declared before trace, which is built from it. Members are destroyed in reverse order, so
    // trace goes first, and that is why TearDown has to empty the world beforehand.
    World world;
    FrameTrace trace{world};
};

// ---- control -------------------------------------------------------------------------------

struct ControlCase
{
    // State the director is brought into before the call under test.
    PlayState from;
    void (PlayableDirector::*call)();
    const char* callName;
    PlayState state;
    // OnStopped raises expected from the call itself; the count is checked again a frame later, so
    // a late or repeated raise fails too.
    int stoppedRaised;
    // Playhead straight after the call, before another frame has run.
    double timeAfterCall;
    double timeNextFrame;
};

// Covers the nine pairs of state and call. Play while playing or paused goes on from the playhead,
// Pause while stopped does nothing, and Stop raises OnStopped only if there was something to stop.
TEST_F(TimelineTest, PlayPauseStopInEachState)
{
    // Playhead after the eight lead-in frames, 8/64 = 0.125 s, well short of the one-second asset,
    // so no natural end gets in the way.
    const double t8 = 8 * kFrame;
    const ControlCase cases[] = {
        {PlayState::Stopped, &PlayableDirector::Play, "Play", PlayState::Playing, 0, 0, kFrame},
        {PlayState::Stopped, &PlayableDirector::Pause, "Pause", PlayState::Stopped, 0, 0, 0},
        {PlayState::Stopped, &PlayableDirector::Stop, "Stop", PlayState::Stopped, 0, 0, 0},
        {PlayState::Playing, &PlayableDirector::Play, "Play", PlayState::Playing, 0, t8, t8 + kFrame},
        {PlayState::Playing, &PlayableDirector::Pause, "Pause", PlayState::Paused, 0, t8, t8},
        {PlayState::Playing, &PlayableDirector::Stop, "Stop", PlayState::Stopped, 1, 0, 0},
        {PlayState::Paused, &PlayableDirector::Play, "Play", PlayState::Playing, 0, t8, t8 + kFrame},
        {PlayState::Paused, &PlayableDirector::Pause, "Pause", PlayState::Paused, 0, t8, t8},
        {PlayState::Paused, &PlayableDirector::Stop, "Stop", PlayState::Stopped, 1, 0, 0},
    };
    for (const ControlCase& c : cases)
    {
        SCOPED_TRACE(std::string(ToString(c.from)) + " then " + c.callName);
        World w;
        auto* d = w.CreateObject("d")->AddComponent<PlayableDirector>();
        d->SetAsset(MakeAsset(1));
        // A stopped case skips the lead-in, so its playhead is still 0 when the call is made.
        if (c.from != PlayState::Stopped)
        {
            d->Play();
            for (int i = 0; i < 8; ++i)
                w.Frame(kFrame);
            if (c.from == PlayState::Paused) d->Pause();
        }
        // Fatal on purpose: the expectations below mean nothing if the starting state was not
        // reached.
        ASSERT_EQ(d->state(), c.from);
        int stopped = 0;
        // Starts as Playing so that the check for Stopped passes only if the handler ran and saw
        // the new state.
        PlayState stateInHandler = PlayState::Playing;
        d->OnStopped.Add(
            [&](PlayableDirector* who)
            {
                EXPECT_EQ(who, d);
                stateInHandler = who->state();
                ++stopped;
            });
        (d->*c.call)();
        EXPECT_EQ(d->state(), c.state);
        EXPECT_EQ(stopped, c.stoppedRaised);
        if (stopped)
        {
            EXPECT_EQ(stateInHandler, PlayState::Stopped);
        }
        EXPECT_EQ(d->time(), c.timeAfterCall);
        w.Frame(kFrame);
        EXPECT_EQ(d->time(), c.timeNextFrame);
        EXPECT_EQ(stopped, c.stoppedRaised);
    }
}

// Inside the handler the state is already Stopped but the playhead still shows where it stopped. A
// Play from there rewinds to 0, and the outer Stop must not undo it when it returns.
TEST_F(TimelineTest, StoppedHandlerReadsTheStopPointAndReplayStartsFromZero)
{
    auto* d = AddDirector("a", MakeAsset(1, {{0, "zero"}}));
    d->Play();
    trace.Frames(8);
    std::vector<double> seen;
    bool replay = true;
    d->OnStopped.Add(
        [&](PlayableDirector* who)
        {
            seen.push_back(who->time());
            if (replay)
            {
                replay = false;
                who->Play();
                seen.push_back(who->time());
            }
        });
    d->Stop();
    // 8/64 read on entry to the handler, then 0 right after the nested Play.
    EXPECT_EQ(seen, (std::vector<double>{8 * kFrame, 0}));
    EXPECT_EQ(d->state(), PlayState::Playing);
    trace.Frames(1);
    // The stop reads "8 idle" because Stop was called between frames 8 and 9. The marker at 0 is
    // raised a second time, which shows the replay is a fresh start.
    EXPECT_EQ(trace.rows, (Rows{"1 timelines a zero", "8 idle a stopped", "9 timelines a zero"}));
    EXPECT_EQ(d->time(), kFrame);
}

// ---- ends and wrap modes -------------------------------------------------------------------

struct EndCase
{
    WrapMode mode;
    Rows rows;
    PlayState state;
    // Playhead after all 20 frames: 0 once stopped, the duration when held, and 20 - 16 = 4 frames
    // into the second lap when looping.
    double time;
};

// A held timeline raises its end marker once, not again in frames 17 to 20, and counts as playing.
// In a loop, frame 16 both ends one lap and begins the next, so "end" and "start" fall in the same
// frame.
TEST_F(TimelineTest, NaturalEndInEachWrapMode)
{
    // 16 frames long; "start" at 0 and "end" at the duration; 20 frames played.
    const EndCase cases[] = {
        {WrapMode::None,
         {"1 timelines d start", "16 timelines d end", "16 timelines d stopped"},
         PlayState::Stopped,
         0},
        {WrapMode::Hold, {"1 timelines d start", "16 timelines d end"}, PlayState::Playing, 0.25},
        {WrapMode::Loop,
         {"1 timelines d start", "16 timelines d end", "16 timelines d start"},
         PlayState::Playing,
         4 * kFrame},
    };
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        World w;
        FrameTrace t(w);
        auto* d = w.CreateObject("d")->AddComponent<PlayableDirector>();
        d->wrapMode = c.mode;
        // "end" is listed before "start" to show that time decides the order, not the position in
        // the list.
        d->SetAsset(MakeAsset(0.25, {{0.25, "end"}, {0, "start"}}));
        d->OnStopped.Add([&](PlayableDirector*) { t.Add("d stopped"); });
        d->BindSignal("start", [&] { t.Add("d start"); });
        d->BindSignal("end", [&] { t.Add("d end"); });
        d->Play();
        t.Frames(20);
        EXPECT_EQ(t.rows, c.rows);
        EXPECT_EQ(d->state(), c.state);
        EXPECT_EQ(d->time(), c.time);
    }
}

// The playhead is cut back to the duration before tracks and markers are handled, so the last pose
// is exact even when a frame overshoots.
TEST_F(TimelineTest, TheEndFrameIsAppliedAtExactlyTheDuration)
{
    // 0.1 s is no whole number of frames: frame 7 (0.109 s) ends it.
    for (WrapMode mode : {WrapMode::None, WrapMode::Hold})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        World w;
        FrameTrace t(w);
        GameObject* target = w.CreateObject("target");
        auto asset = MakeAsset(0.1, {{0.1, "last"}});
        asset->tracks.push_back({TrackKind::Position, "target", {}, {{0, {0, 0, 0}}, {0.1, {10, 0, 0}}}, {}});
        auto* d = w.CreateObject("d")->AddComponent<PlayableDirector>();
        d->wrapMode = mode;
        d->SetAsset(asset);
        d->Bind("target", target);
        // Reads the target and the playhead from within the raise: x 10 and time 0.1 show that
        // tracks are applied before signals are raised, with the time already clamped.
        d->BindSignal("last",
                      [&]
                      {
                          t.Add("last at x " + Log::Format("{0}", target->transform().localPosition.x) +
                                " time " + Log::Format("{0}", d->time()));
                      });
        d->OnStopped.Add([&](PlayableDirector*) { t.Add("stopped"); });
        d->Play();
        t.Frames(6);
        // Six frames make 0.09375 s, so x is about 9.4 and the end has not been applied yet.
        EXPECT_LT(target->transform().localPosition.x, 10);
        t.Frames(3);
        // Two frames past the end the target still has its last pose. A stop puts the playhead
        // back to 0 but leaves the target where the tracks put it.
        EXPECT_EQ(target->transform().localPosition.x, 10);
        if (mode == WrapMode::None)
        {
            EXPECT_EQ(t.rows, (Rows{"7 timelines last at x 10 time 0.1", "7 timelines stopped"}));
            EXPECT_EQ(d->state(), PlayState::Stopped);
            EXPECT_EQ(d->time(), 0);
        }
        else
        {
            EXPECT_EQ(t.rows, (Rows{"7 timelines last at x 10 time 0.1"}));
            EXPECT_EQ(d->state(), PlayState::Playing);
            EXPECT_EQ(d->time(), 0.1);
        }
    }
}

// Frames 17 to 20 hold at 0.25 with the director still playing. That is what lets the changed mode
// take effect: the next advance, in frame 21, finds itself at the end and stops.
TEST_F(TimelineTest, WrapModeChangedWhilePlayingAppliesAtTheNextAdvance)
{
    auto* d = AddDirector("d", MakeAsset(0.25), WrapMode::Hold);
    d->Play();
    trace.Frames(20);
    EXPECT_EQ(d->time(), 0.25);
    d->wrapMode = WrapMode::None;
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"21 timelines d stopped"}));
}

// ---- crossing markers ----------------------------------------------------------------------

TEST_F(TimelineTest, ALargeJumpRaisesEveryCrossedMarkerOnceInTimeOrder)
{
    // The step to 0.5 merges three lists by time: a 0.1, caption 0.15, b 0.2, cue 0.2, c 0.3.
    // "late" at 0.6 is not reached by either frame, and the second, short one shows that nothing
    // is raised twice.
    auto asset = MakeAsset(1, {{0.3, "c"}, {0.1, "a"}, {0.2, "b"}, {0.6, "late"}});
    asset->captions.push_back({0.15, 0.4, "", "hello"});
    asset->audioCues.push_back({0.2, "boom", 1});
    auto* d = AddDirector("d", asset);
    d->Play();
    world.Frame(0.5);
    world.Frame(kFrame);
    EXPECT_EQ(trace.rows, (Rows{"1 timelines d a", "1 timelines d caption hello", "1 timelines d b",
                                "1 timelines d audio boom", "1 timelines d c"}));
}

TEST_F(TimelineTest, MarkersAtOneTimeRaiseSignalsThenCaptionsThenAudioCuesEachInListOrder)
{
    // "first" sits between the two signals at 0.2, so sorting by time must keep "z" ahead of "y".
    // The caption at 0.05 is last in its list yet comes first, because the rule by kind only
    // settles equal times.
    auto asset = MakeAsset(1, {{0.2, "z"}, {0.1, "first"}, {0.2, "y"}});
    asset->audioCues = {{0.2, "drum", 1}, {0.2, "bell", 1}};
    asset->captions = {{0.2, 0.4, "", "one"}, {0.2, 0.4, "", "two"}, {0.05, 0.1, "", "early"}};
    auto* d = AddDirector("d", asset);
    d->Play();
    world.Frame(0.5);
    EXPECT_EQ(trace.rows, (Rows{"1 timelines d caption early", "1 timelines d first", "1 timelines d z",
                                "1 timelines d y", "1 timelines d caption one", "1 timelines d caption two",
                                "1 timelines d audio drum", "1 timelines d audio bell"}));
}

// One step of 0.8 over a 0.25 lap gives three full laps and 0.05 more: "s" is raised four times,
// and "m" at 0.125 three times, as the last lap does not get that far.
TEST_F(TimelineTest, ALoopJumpRaisesTheMarkersOfEveryLap)
{
    auto* d = AddDirector("d", MakeAsset(0.25, {{0, "s"}, {0.125, "m"}}), WrapMode::Loop);
    d->Play();
    world.Frame(0.8); // laps: [0, 0.25], two whole ones, then [0, 0.05]
    EXPECT_EQ(trace.rows, (Rows{"1 timelines d s", "1 timelines d m", "1 timelines d s", "1 timelines d m",
                                "1 timelines d s", "1 timelines d m", "1 timelines d s"}));
    // 0.8 has no exact binary form, so the remainder is compared with a tolerance.
    EXPECT_NEAR(d->time(), 0.05, 1e-12);
}

TEST_F(TimelineTest, AStepOfThousandsOfLapsRaisesTheFirstThousandWithAWarning)
{
    LogCapture log;
    auto* d = AddDirector("d", MakeAsset(kFrame, {{kFrame / 2, "s"}}), WrapMode::Loop);
    int raised = 0;
    // A second handler next to the one that AddDirector bound; counting is easier to check here
    // than a thousand trace rows.
    d->BindSignal("s", [&] { ++raised; });
    d->Play();
    world.Frame(100);        // 6400 laps
    EXPECT_EQ(raised, 1001); // the first lap and 1000 whole ones; the last ends at 0
    // One warning for the whole step, not one for each lap left out.
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
    // The limit cuts the raises, not the time: 6400 whole laps leave the playhead at the start of
    // a lap.
    EXPECT_EQ(d->time(), 0);
}

// An advance goes on from where the last raise ended unless the playhead was moved: each case
// moves it another way after frame 4 and plays on to frame 10.
TEST(TimelineCursor, MarkersAfterTheMovedPlayheadFireAgain)
{
    struct Case
    {
        const char* name;
        std::function<void(PlayableDirector*)> move;
        Rows rows;
    };
    // Half as long as the asset it replaces and with only "a" in it. The handler bound by name
    // before the change still answers to it.
    auto fewer = MakeAsset(4 * kFrame, {{kFrame, "a"}});
    // Frame 4 leaves the playhead at 4 frames, past a and b. Set back to 0.5, it passes a in frame
    // 5 at 1.5, b in frame 7 at 3.5 and c in frame 9 at 5.5. The shorter asset starts from 0 and
    // ends 4 frames later, in frame 8. The loop reaches 8 in frame 8 and meets a again in frame 9.
    const std::vector<Case> cases = {
        {"set back",
         [](PlayableDirector* d) { d->SetTime(kFrame / 2); },
         {"1 timelines d a", "3 timelines d b", "5 timelines d a", "7 timelines d b", "9 timelines d c"}},
        {"a shorter asset",
         [&](PlayableDirector* d)
         {
             d->SetAsset(fewer);
             d->Play();
         },
         {"1 timelines d a", "3 timelines d b", "5 timelines d a", "8 timelines d stopped"}},
        {"looping from here",
         [](PlayableDirector* d) { d->wrapMode = WrapMode::Loop; },
         {"1 timelines d a", "3 timelines d b", "5 timelines d c", "9 timelines d a"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World caseWorld;
        FrameTrace caseTrace{caseWorld};
        auto* d = caseWorld.CreateObject("d")->AddComponent<PlayableDirector>();
        d->SetAsset(MakeAsset(8 * kFrame, {{kFrame, "a"}, {3 * kFrame, "b"}, {5 * kFrame, "c"}}));
        for (const char* name : {"a", "b", "c"})
            d->BindSignal(name, [&caseTrace, name] { caseTrace.Add(std::string("d ") + name); });
        d->OnStopped.Add([&](PlayableDirector*) { caseTrace.Add("d stopped"); });
        d->Play();
        caseTrace.Frames(4);
        c.move(d);
        caseTrace.Frames(6);
        EXPECT_EQ(caseTrace.rows, c.rows);
        // The trace is destroyed before the world here, so the world is emptied while the handlers
        // can still write to it.
        caseWorld.Quit();
    }
}

// Duration 0 means the playhead is at the end from the start. The first advance still raises the
// marker at 0 before stopping, and the second frame adds nothing.
TEST_F(TimelineTest, AZeroLengthTimelineRaisesItsMarkersAndStopsAtItsFirstAdvance)
{
    auto* d = AddDirector("d", MakeAsset(0, {{0, "only"}}));
    d->Play();
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"1 timelines d only", "1 timelines d stopped"}));
}

// One step of 1.0 s would cross a, b, c and the end at 0.5; the handler of b interferes halfway.
// Stop, SetTime, deactivation and destruction each keep c from being raised.
TEST_F(TimelineTest, AHandlerThatStopsOrDestroysTheDirectorEndsTheAdvance)
{
    struct Case
    {
        const char* name;
        std::function<void(World&, PlayableDirector*)> inB;
        Rows rows;
    };
    const Case cases[] = {
        {"stop",
         [](World&, PlayableDirector* d) { d->Stop(); },
         {"1 timelines a", "1 timelines b", "1 timelines stopped"}},
        {"set time",
         [](World&, PlayableDirector* d) { d->SetTime(0.9); },
         {"1 timelines a", "1 timelines b", "2 timelines stopped"}},
        {"pause",
         [](World&, PlayableDirector* d) { d->Pause(); },
         {"1 timelines a", "1 timelines b", "1 timelines c"}},
        {"deactivate",
         [](World&, PlayableDirector* d) { d->gameObject().SetActive(false); },
         {"1 timelines a", "1 timelines b"}},
        {"destroy",
         [](World& w, PlayableDirector* d) { w.Destroy(&d->gameObject()); },
         {"1 timelines a", "1 timelines b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World w;
        FrameTrace t(w);
        auto* d = w.CreateObject("d")->AddComponent<PlayableDirector>();
        d->SetAsset(MakeAsset(0.5, {{0.1, "a"}, {0.2, "b"}, {0.3, "c"}}));
        d->BindSignal("a", [&] { t.Add("a"); });
        d->BindSignal("b",
                      [&, d]
                      {
                          t.Add("b");
                          c.inB(w, d);
                      });
        d->BindSignal("c", [&] { t.Add("c"); });
        d->OnStopped.Add([&](PlayableDirector*) { t.Add("stopped"); });
        d->Play();
        w.Frame(1.0); // crosses a, b, c and the end
        // Lets a stop put off to the next advance show up, and shows that in the other cases
        // nothing arrives late.
        w.Frame(kFrame);
        EXPECT_EQ(t.rows, c.rows);
    }
}

TEST_F(TimelineTest, AnExceptionInAHandlerIsLoggedAndTheAdvanceGoesOn)
{
    LogCapture log;
    auto* d = AddDirector("d", MakeAsset(0.25, {{0.1, "a"}, {0.2, "b"}}));
    // Added after the tracing handler, so the row for "a" is written before the throw. The
    // exception ends neither the step nor the raise of "b" and the stop.
    d->Signal("a").Add([] { throw std::runtime_error("boom"); });
    d->Play();
    world.Frame(1.0);
    EXPECT_EQ(trace.rows, (Rows{"1 timelines d a", "1 timelines d b", "1 timelines d stopped"}));
    EXPECT_EQ(log.Count(LogKind::Exception), 1);
    EXPECT_TRUE(log.Contains(LogKind::Exception, "boom"));
}

// ---- the timeline step ---------------------------------------------------------------------

TEST_F(TimelineTest, AStoppedHandlerPlayingAnotherDirectorAdvancesItNextFrame)
{
    // b registered before a, c after: neither advances in the frame a stops in.
    auto* b = AddDirector("b", MakeAsset(1, {{0, "start"}}));
    // Lasts 4 frames and has no markers, so its stop in frame 4 is the only thing that sets off
    // the other two.
    auto* a = AddDirector("a", MakeAsset(4 * kFrame));
    auto* c = AddDirector("c", MakeAsset(1, {{0, "start"}}));
    a->OnStopped.Add(
        [&](PlayableDirector*)
        {
            b->Play();
            c->Play();
        });
    a->Play();
    trace.Frames(6);
    EXPECT_EQ(trace.rows, (Rows{"4 timelines a stopped", "5 timelines b start", "5 timelines c start"}));
    // Frames 5 and 6 only. Had c, registered after a, been picked up in frame 4, it would be at 3
    // frames here.
    EXPECT_EQ(b->time(), 2 * kFrame);
    EXPECT_EQ(c->time(), 2 * kFrame);
}

// a is registered first, so its handler runs in frame 2 before the other three have had their
// turn. A director must therefore be checked again when its turn comes, not just when the step
// begins.
TEST_F(TimelineTest, OnePausedOrStoppedByAnEarlierHandlerIsNotAdvanced)
{
    auto* a = AddDirector("a", MakeAsset(1, {{2 * kFrame, "hit"}}));
    auto* p = AddDirector("p", MakeAsset(1, {{2 * kFrame, "hit"}}));
    auto* s = AddDirector("s", MakeAsset(1, {{2 * kFrame, "hit"}}));
    auto* r = AddDirector("r", MakeAsset(1));
    a->BindSignal("hit",
                  [&]
                  {
                      p->Pause();
                      s->Stop();
                      r->Stop();
                      r->Play(); // stopped and played again in the step: waits for the next frame too
                  });
    a->Play();
    p->Play();
    s->Play();
    r->Play();
    trace.Frames(3);
    EXPECT_EQ(trace.rows, (Rows{"2 timelines a hit", "2 timelines s stopped", "2 timelines r stopped"}));
    // One advance, in frame 1; the pause came before its turn in frame 2, so its own "hit" is not
    // raised.
    EXPECT_EQ(p->time(), kFrame);
    EXPECT_EQ(s->time(), 0);
    // Rewound to 0 in frame 2 and advanced only in frame 3.
    EXPECT_EQ(r->time(), kFrame);
}

// Played as c, a, b but advanced as a, b, c, so the order of events within a frame does not depend
// on who was started first.
TEST_F(TimelineTest, PlayingDirectorsAdvanceInRegistrationOrderWhateverTheOrderTheyWerePlayedIn)
{
    auto* a = AddDirector("a", MakeAsset(1, {{2 * kFrame, "hit"}, {4 * kFrame, "late"}}));
    auto* b = AddDirector("b", MakeAsset(1, {{2 * kFrame, "hit"}, {4 * kFrame, "late"}}));
    auto* c = AddDirector("c", MakeAsset(1, {{2 * kFrame, "hit"}, {4 * kFrame, "late"}}));
    // Played from a signal handler: one registered before the playing one and one after, both
    // waiting for the next frame.
    auto* early = AddDirector("early", MakeAsset(1, {{0, "start"}}));
    auto* x = AddDirector("x", MakeAsset(1, {{0, "start"}}));
    // Stopping a director that has never played raises nothing; no row for it appears below.
    early->Stop();
    b->BindSignal("hit",
                  [&]
                  {
                      early->Play();
                      x->Play();
                  });
    c->Play();
    a->Play();
    b->Play();
    trace.Frames(2);
    b->Pause(); // paused and played again: keeps its place
    b->Play();
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"2 timelines a hit", "2 timelines b hit", "2 timelines c hit",
                                "3 timelines early start", "3 timelines x start", "4 timelines a late",
                                "4 timelines b late", "4 timelines c late"}));
    EXPECT_EQ(early->time(), 2 * kFrame);
    EXPECT_EQ(x->time(), 2 * kFrame);
}

// Scale 0 raises not even the marker at 0, since no time passes. Scale 2 covers 2 frames of time
// per frame, so "zero" and "one" fall in frame 1 and "four" in frame 2. Scale 4 reaches the
// 16-frame end in frame 4 and goes back to 0.
TEST_F(TimelineTest, TheDeltaIsTheScaledOne)
{
    struct Case
    {
        float scale;
        double time;
        Rows rows;
    };
    const Case cases[] = {
        {0, 0, {}},
        {2, 8 * kFrame, {"1 timelines d zero", "1 timelines d one", "2 timelines d four"}},
        {4, 0, {"1 timelines d zero", "1 timelines d one", "1 timelines d four", "4 timelines d stopped"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        World w;
        FrameTrace t(w);
        auto* d = w.CreateObject("d")->AddComponent<PlayableDirector>();
        d->SetAsset(MakeAsset(16 * kFrame, {{0, "zero"}, {kFrame, "one"}, {4 * kFrame, "four"}}));
        d->BindSignal("zero", [&] { t.Add("d zero"); });
        d->BindSignal("one", [&] { t.Add("d one"); });
        d->BindSignal("four", [&] { t.Add("d four"); });
        d->OnStopped.Add([&](PlayableDirector*) { t.Add("d stopped"); });
        w.clock().SetTimeScale(c.scale);
        d->Play();
        t.Frames(4);
        EXPECT_EQ(t.rows, c.rows);
        EXPECT_EQ(d->time(), c.time);
    }
}

// ---- deactivation and destruction ----------------------------------------------------------

TEST_F(TimelineTest, DeactivationPausesSilentlyAndReactivationPlaysOn)
{
    struct Case
    {
        const char* name;
        std::function<void(PlayableDirector*, bool)> setActive;
    };
    // Three ways to become inactive, by the object itself, by an ancestor and by the component's
    // own flag, which must all behave alike.
    const Case cases[] = {
        {"object", [](PlayableDirector* d, bool on) { d->gameObject().SetActive(on); }},
        {"parent", [](PlayableDirector* d, bool on) { d->gameObject().parent()->SetActive(on); }},
        {"enabled flag", [](PlayableDirector* d, bool on) { d->SetEnabled(on); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World w;
        FrameTrace t(w);
        GameObject* parent = w.CreateObject("parent");
        auto* d = w.CreateObject("d", parent)->AddComponent<PlayableDirector>();
        d->SetAsset(MakeAsset(8 * kFrame, {{3 * kFrame, "mid"}, {8 * kFrame, "end"}}));
        d->BindSignal("mid", [&] { t.Add("mid"); });
        d->BindSignal("end", [&] { t.Add("end"); });
        d->OnStopped.Add([&](PlayableDirector*) { t.Add("stopped"); });
        d->Play();
        t.Frames(2);
        c.setActive(d, false);
        EXPECT_EQ(d->state(), PlayState::Paused);
        // Longer than the 8-frame asset, so a director that kept running would have reached its
        // end in this time.
        t.Frames(10);
        EXPECT_EQ(d->time(), 2 * kFrame);
        c.setActive(d, true);
        EXPECT_EQ(d->state(), PlayState::Playing);
        t.Frames(10);
        // Playback goes on from 2 frames: frame 13 makes 3 and raises "mid", frame 18 makes 8 and
        // ends it. No "stopped" row before that shows the pause was silent.
        EXPECT_EQ(t.rows, (Rows{"13 timelines mid", "18 timelines end", "18 timelines stopped"}));
    }
}

// Deactivation pauses with the intent to go on later. An explicit Pause or Stop in the meantime
// cancels that intent, so reactivation must not start either director again.
TEST_F(TimelineTest, PauseOrStopWhileDeactivatedWins)
{
    GameObject* o = world.CreateObject("o");
    auto* paused = AddDirector("paused", MakeAsset(1), WrapMode::None, o);
    auto* stopped = AddDirector("stopped", MakeAsset(1), WrapMode::None, o);
    paused->Play();
    stopped->Play();
    trace.Frames(2);
    o->SetActive(false);
    paused->Pause();
    stopped->Stop(); // an explicit stop of a living director: raised
    o->SetActive(true);
    trace.Frames(2);
    EXPECT_EQ(paused->state(), PlayState::Paused);
    EXPECT_EQ(paused->time(), 2 * kFrame);
    EXPECT_EQ(stopped->state(), PlayState::Stopped);
    // The first "stopped" is the director's id, the second the event. It is "idle" as Stop was
    // called between frames.
    EXPECT_EQ(trace.rows, (Rows{"2 idle stopped stopped"}));
}

// The request is remembered while the state stays Stopped. Playback starts from 0 on activation,
// so the two inactive frames do not count and "zero" is raised in frame 3.
TEST_F(TimelineTest, PlayWhileInactivePlaysOnceActive)
{
    GameObject* o = world.CreateObject("o");
    o->SetActive(false);
    auto* d = AddDirector("d", MakeAsset(1, {{0, "zero"}}), WrapMode::None, o);
    d->Play();
    EXPECT_EQ(d->state(), PlayState::Stopped);
    trace.Frames(2);
    o->SetActive(true);
    EXPECT_EQ(d->state(), PlayState::Playing);
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"3 timelines d zero"}));
}

TEST_F(TimelineTest, PlayOnAwakePlaysWhenTheObjectFirstWakes)
{
    GameObject* o = world.CreateObject("o");
    // Inactive before the component is added, so that playOnAwake and the asset are both in place
    // by the time the object wakes.
    o->SetActive(false);
    auto* d = o->AddComponent<PlayableDirector>();
    d->playOnAwake = true;
    d->SetAsset(MakeAsset(1));
    trace.Frames(1);
    EXPECT_EQ(d->state(), PlayState::Stopped);
    o->SetActive(true);
    EXPECT_EQ(d->state(), PlayState::Playing);
    trace.Frames(1);
    EXPECT_EQ(d->time(), kFrame);
}

// Stopped events are for playback that ends, not for directors that go away: a handler run during
// destruction could reach objects that are going too.
TEST_F(TimelineTest, DestructionRaisesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(World&, PlayableDirector*)> destroy;
    };
    const Case cases[] = {
        {"object", [](World& w, PlayableDirector* d) { w.Destroy(&d->gameObject()); }},
        {"component", [](World& w, PlayableDirector* d) { w.Destroy(d); }},
        {"parent", [](World& w, PlayableDirector* d) { w.Destroy(d->gameObject().parent()); }},
        {"then stop",
         [](World& w, PlayableDirector* d)
         {
             w.Destroy(d);
             d->Stop();
             d->Play();
         }},
        {"scene load", [](World& w, PlayableDirector*)
         { w.LoadScene(std::make_unique<CodeSceneSource>("next", [](World&, Scene&) {})); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        World w;
        FrameTrace t(w);
        GameObject* parent = w.CreateObject("parent");
        auto* d = w.CreateObject("d", parent)->AddComponent<PlayableDirector>();
        // A scene load takes effect at the end of the next frame, so "late" lies beyond that.
        d->SetAsset(MakeAsset(5 * kFrame, {{4 * kFrame, "late"}}));
        d->BindSignal("late", [&] { t.Add("late"); });
        d->OnStopped.Add([&](PlayableDirector*) { t.Add("stopped"); });
        d->Play();
        t.Frames(2);
        // Taken before the destruction, since the raw pointer cannot tell afterwards whether its
        // director is still there.
        Handle<PlayableDirector> handle(d);
        c.destroy(w, d);
        // Runs on to frame 8, past "late" at 4 and the end at 5, so a director that survived would
        // have left rows.
        t.Frames(6);
        EXPECT_FALSE(handle.Alive());
        EXPECT_EQ(t.rows, Rows{});
        // The system must drop its entry too, or it would go on stepping through a director that
        // no longer exists.
        EXPECT_EQ(TimelineSystem::For(w).directorCount(), 0u);
    }
}

TEST_F(TimelineTest, WorldTeardownRaisesNothing)
{
    // Lives outside the block because the handler would run, if at all, while the world is being
    // destroyed at its closing brace.
    int raised = 0;
    {
        World w;
        auto* d = w.CreateObject("d")->AddComponent<PlayableDirector>();
        d->SetAsset(MakeAsset(1));
        d->OnStopped.Add([&](PlayableDirector*) { ++raised; });
        d->Play();
        w.Frame(kFrame);
    }
    EXPECT_EQ(raised, 0);
}

// ---- playhead without events ---------------------------------------------------------------

TEST_F(TimelineTest, SetTimeAndEvaluateRaiseNothing)
{
    GameObject* target = world.CreateObject("target");
    auto asset = MakeAsset(1, {{0, "zero"}, {0.25, "a"}, {0.5, "b"}, {0.5 + kFrame, "c"}});
    asset->captions.push_back({0.2, 0.6, "caption.key", ""});
    asset->tracks.push_back({TrackKind::Position, "target", {}, {{0, {0, 0, 0}}, {1, {100, 0, 0}}}, {}});
    auto* d = AddDirector("d", asset);
    d->Bind("target", target);
    d->SetTime(0.5);
    // SetTime only moves the playhead; the target is not touched until Evaluate applies the
    // tracks, halfway from 0 to 100.
    EXPECT_EQ(target->transform().localPosition.x, 0);
    d->Evaluate();
    EXPECT_EQ(target->transform().localPosition.x, 50);
    // Play keeps a playhead that was set while stopped instead of starting from 0.
    d->Play();
    EXPECT_EQ(d->time(), 0.5);
    ASSERT_NE(d->CurrentCaption(), nullptr);
    EXPECT_EQ(d->CurrentCaption()->key, "caption.key");
    EXPECT_TRUE(d->CurrentCaption()->IsLocalised());
    trace.Frames(1);
    // "b" lies exactly at the playhead that was set, so it counts as passed; the first advance
    // raises only "c", one frame further on.
    EXPECT_EQ(trace.rows, (Rows{"1 timelines d c"}));
    d->SetTime(0.8);
    // The caption runs from 0.2 to 0.6, so it is current at 0.5 but not at 0.8, whether or not it
    // was ever raised.
    EXPECT_EQ(d->CurrentCaption(), nullptr);
    d->Stop();
    EXPECT_EQ(d->CurrentCaption(), nullptr);
}

TEST_F(TimelineTest, SetTimeClampsAndRefusesNonFiniteTimes)
{
    LogCapture log;
    auto* d = AddDirector("d", MakeAsset(2));
    d->SetTime(5);
    EXPECT_EQ(d->time(), 2);
    d->SetTime(-1);
    EXPECT_EQ(d->time(), 0);
    d->SetTime(1);
    // NaN compares false with both bounds, so clamping by comparison would let it through; it
    // needs a check of its own. The playhead keeps its last value.
    d->SetTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(d->time(), 1);
    // Only the NaN is an error; the two times out of range were clamped without one.
    EXPECT_EQ(log.Count(LogKind::Error), 1);
}

// Play alone would raise "zero" in the first frame. Moving the playhead to 0.03 drops both it and
// "early", and frame 2, at about 0.061, passes "after".
TEST_F(TimelineTest, PlayFromTheStartAfterSetTimeThenEvaluateShowsThatFrame)
{
    // The intro pattern: play, jump a little into it and show that frame at once.
    GameObject* target = world.CreateObject("target");
    auto asset = MakeAsset(1, {{0, "zero"}, {0.02, "early"}, {0.05, "after"}});
    asset->tracks.push_back({TrackKind::Scale, "target", {}, {{0, {0, 0, 0}}, {1, {1, 1, 1}}}, {}});
    auto* d = AddDirector("d", asset);
    d->Bind("target", target);
    d->Play();
    d->SetTime(0.03);
    d->Evaluate();
    EXPECT_FLOAT_EQ(target->transform().localScale.x, 0.03f);
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"2 timelines d after"}));
}

// ---- tracks --------------------------------------------------------------------------------

TEST_F(TimelineTest, ActivationTrackSwitchesAtItsBoundaries)
{
    GameObject* target = world.CreateObject("target");
    // Leaves only the rows about waking, enabling and the like; a row per update would bury them.
    target->AddComponent<TraceProbe>(trace, "target")->traceUpdates = false;
    auto asset = MakeAsset(8 * kFrame);
    // [2, 5) frames, then [6, 8) which reaches the end and so also covers it.
    asset->tracks.push_back(
        {TrackKind::Activation, "target", {{2 * kFrame, 5 * kFrame}, {6 * kFrame, 8 * kFrame}}, {}, {}});
    auto* d = AddDirector("d", asset);
    d->Bind("target", target);
    // Drops what the probe wrote when it was added, so the list starts with playback.
    trace.rows.clear();
    d->Play();
    trace.Frames(10);
    // Start comes in an earlier part of frame 1 than the timelines, so it runs before the track
    // first switches the target off. A range excludes its end, hence off at frame 5, but one that
    // ends at the duration stays on through the last frame.
    EXPECT_EQ(trace.rows,
              (Rows{"1 starts Start target", "1 timelines OnDisable target", "2 timelines OnEnable target",
                    "5 timelines OnDisable target", "6 timelines OnEnable target", "8 timelines d stopped"}));
    EXPECT_TRUE(target->activeSelf());
}

// Position holds its first key before frame 4 and its last key after frame 12. Between keys it is
// linear: frame 10 lies halfway from (4, 8, 0) to (0, 0, 0), giving (2, 4, 0).
TEST_F(TimelineTest, KeyTracksInterpolateLinearly)
{
    GameObject* target = world.CreateObject("target");
    auto* image = target->AddComponent<FakeImage>();
    auto asset = MakeAsset(16 * kFrame);
    asset->tracks.push_back({TrackKind::Position,
                             "target",
                             {},
                             {{4 * kFrame, {4, 0, 0}}, {8 * kFrame, {4, 8, 0}}, {12 * kFrame, {0, 0, 0}}},
                             {}});
    asset->tracks.push_back({TrackKind::Scale, "target", {}, {{0, {1, 1, 1}}, {16 * kFrame, {3, 3, 3}}}, {}});
    // Two keys at one time make a step: alpha climbs towards 1, at 0.75 in frame 6, then takes the
    // later key's 0.5 at frame 8 and holds it.
    asset->tracks.push_back(
        {TrackKind::Alpha, "target", {}, {}, {{0, 0}, {8 * kFrame, 1}, {8 * kFrame, 0.5f}}});
    auto* d = AddDirector("d", asset, WrapMode::Loop);
    d->Bind("target", target);
    struct Row
    {
        int frame; // after this many frames in all
        Vec3 position;
        float scale;
        float alpha;
    };
    const Row rows[] = {
        {2, {4, 0, 0}, 1.25f, 0.25f},  {4, {4, 0, 0}, 1.5f, 0.5f},   {6, {4, 4, 0}, 1.75f, 0.75f},
        {8, {4, 8, 0}, 2, 0.5f},       {10, {2, 4, 0}, 2.25f, 0.5f}, {14, {0, 0, 0}, 2.75f, 0.5f},
        {18, {4, 0, 0}, 1.25f, 0.25f}, // looped
        {22, {4, 4, 0}, 1.75f, 0.75f}, // the key search starts again from the first key
    };
    d->Play();
    int played = 0;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.frame);
        // Plays only the frames since the row before, so the rows must be listed by rising frame
        // number.
        trace.Frames(r.frame - played);
        played = r.frame;
        EXPECT_EQ(target->transform().localPosition, r.position);
        EXPECT_FLOAT_EQ(target->transform().localScale.x, r.scale);
        EXPECT_FLOAT_EQ(image->alpha, r.alpha);
    }
}

// The asset is shared and only read; the playhead and the bindings belong to each director. 64
// units over 64 frames makes x equal to the frames played: 34 for a, and 30 for b, which started 4
// frames later and so has not reached "half" at 32.
TEST_F(TimelineTest, OneAssetPlaysOnSeveralDirectorsWithTheirOwnTargets)
{
    auto asset = MakeAsset(1, {{0.5, "half"}});
    asset->tracks.push_back({TrackKind::Position, "mover", {}, {{0, {0, 0, 0}}, {1, {64, 0, 0}}}, {}});
    GameObject* first = world.CreateObject("first");
    GameObject* second = world.CreateObject("second");
    auto* a = AddDirector("a", asset);
    auto* b = AddDirector("b", asset);
    a->Bind("mover", first);
    b->Bind("mover", second);
    a->Play();
    trace.Frames(4);
    b->Play();
    trace.Frames(30);
    EXPECT_EQ(first->transform().localPosition.x, 34);
    EXPECT_EQ(second->transform().localPosition.x, 30);
    EXPECT_EQ(trace.rows, (Rows{"32 timelines a half"}));
}

// Losing a target must not stop playback: both tracks are skipped from then on, while the playhead
// still counts all four frames.
TEST_F(TimelineTest, DeadTargetsAreSkipped)
{
    GameObject* target = world.CreateObject("target");
    auto asset = MakeAsset(1);
    asset->tracks.push_back({TrackKind::Position, "target", {}, {{0, {0, 0, 0}}, {1, {1, 0, 0}}}, {}});
    asset->tracks.push_back({TrackKind::Activation, "target", {{0, 1}}, {}, {}});
    auto* d = AddDirector("d", asset);
    d->Bind("target", target);
    d->Play();
    trace.Frames(1);
    world.Destroy(target);
    trace.Frames(3);
    EXPECT_EQ(d->time(), 4 * kFrame);
}

TEST_F(TimelineTest, BindingsAndSignalsSurviveAnAssetChange)
{
    GameObject* target = world.CreateObject("target");
    auto* d = AddDirector("d", MakeAsset(1));
    {
        // Captures the two warnings, one for the unknown track and one for the unknown signal,
        // that come with binding ahead of the asset.
        LogCapture log;
        d->Bind("mover", target); // no such track yet: warned, kept
        d->BindSignal("ping", [&] { trace.Add("ping"); });
        EXPECT_EQ(log.Count(LogKind::Warning), 2);
    }
    auto next = MakeAsset(4 * kFrame, {{kFrame, "ping"}});
    next->tracks.push_back({TrackKind::Position, "mover", {}, {{0, {0, 0, 0}}, {4 * kFrame, {4, 0, 0}}}, {}});
    d->Play();
    trace.Frames(1);
    d->SetAsset(next); // silent stop
    EXPECT_EQ(d->state(), PlayState::Stopped);
    d->Play();
    trace.Frames(2);
    EXPECT_EQ(target->transform().localPosition.x, 2);
    // No "d stopped" row, so the change of asset stopped playback silently. "ping" is written
    // once, without the "d" prefix, since Watch saw only the first asset, which had no signals.
    EXPECT_EQ(trace.rows, (Rows{"2 timelines ping"}));
}

// Each spoiler breaks one rule in an otherwise valid one-second asset. The message must name the
// culprit, so that a bad timeline can be found from the error text alone.
TEST_F(TimelineTest, InvalidAssetsAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(TimelineAsset&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"negative duration", [](TimelineAsset& a) { a.duration = -1; }, "duration"},
        {"keys out of order",
         [](TimelineAsset& a) {
             // Keys are counted from 0, so "key 1" is the second one, at 0.2, which comes before
             // its predecessor at 0.5.
             a.tracks.push_back({TrackKind::Scale, "s", {}, {{0.5, {}}, {0.2, {}}}, {}});
         },
         "track 's': key 1"},
        {"backward range",
         [](TimelineAsset& a) {
             a.tracks.push_back({TrackKind::Activation, "r", {{0.5, 0.2}}, {}, {}});
         },
         "track 'r'"},
        {"signal past the end",
         [](TimelineAsset& a) {
             a.signals.push_back({2, "late"});
         },
         "signal 'late'"},
        {"audio before the start",
         [](TimelineAsset& a) {
             a.audioCues.push_back({-1, "clip", 1});
         },
         "audio cue 'clip'"},
        {"caption ending first",
         [](TimelineAsset& a) {
             a.captions.push_back({0.5, 0.1, "", "line"});
         },
         "caption 'line'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto asset = MakeAsset(1);
        c.spoil(*asset);
        auto* d = world.CreateObject("d")->AddComponent<PlayableDirector>();
        // Set first so that the refused call has something to replace; the check at the end of the
        // loop shows that the director keeps it.
        auto good = MakeAsset(1);
        d->SetAsset(good);
        try
        {
            d->SetAsset(asset);
            // Reached only if SetAsset accepts the spoiled asset; without it such a case would
            // pass unnoticed.
            ADD_FAILURE() << "no TimelineError";
        }
        catch (const TimelineError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(d->asset(), good);
    }
}

TEST_F(TimelineTest, PlayWithoutATimelineIsRefusedWithAWarning)
{
    LogCapture log;
    // Built by hand because AddDirector needs an asset to read signal names from.
    auto* d = world.CreateObject("d")->AddComponent<PlayableDirector>();
    d->Play();
    EXPECT_EQ(d->state(), PlayState::Stopped);
    EXPECT_TRUE(log.Contains(LogKind::Warning, "without a timeline"));
}

} // namespace
