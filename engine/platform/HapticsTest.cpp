/*
 * Drives the haptics front end frame by frame and compares what its device recorded, what reached
 * the outbox file and what was logged. The fixture points the world's outboxes at a temporary
 * folder and makes each frame end write, so a test makes calls, runs frames and then reads the
 * records or the file. Frames last exactly 1/64 s, so times can be compared for equality. Other
 * tests put the recording device next to a hand-written outbox, swap in a device that only counts
 * calls, or use two worlds side by side.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/World.h"
#include "engine/platform/Outbox.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "engine/platform/TestFolder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace Engine;

namespace
{

// A power of two is exact in binary, so sums of steps carry no rounding error and expected times
// such as 3 * kStep match with ==.
constexpr double kStep = 1.0 / 64;
using Kind = HapticRecord::Kind;

// Members are built in declaration order, and the initializer of haptics uses folder and world, so
// it must stay last.
class HapticsFixture : public testing::Test
{
protected:
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            world.Frame(kStep);
    }
    // Follows recording() without a check, so it holds only while the recording device is in
    // place, not after SetDevice has put in another kind.
    const std::vector<HapticRecord>& records() { return haptics.recording()->records(); }
    // Reads the whole file afresh on each call. A file that can't be opened gives an empty string,
    // so a missing file shows up as a failed comparison.
    std::string Sent()
    {
        std::ifstream in(folder / "sent" / "haptics.jsonl");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A static function, so it can run as a member initializer before the fixture is complete; it
    // sets up the outboxes before Haptics::For is called.
    static Haptics& SendingTo(World& world, const std::filesystem::path& folder)
    {
        Outboxes::For(world).SetFolder(folder);
        Outboxes::For(world).SetWriteInterval({}); // every frame end writes what it has
        return Haptics::For(world);
    }
    TestFolder folder;
    World world;
    Haptics& haptics = SendingTo(world, folder / "sent");
};

TEST_F(HapticsFixture, RecordsEveryCallWithFrameAndTime)
{
    // Frame numbers and times add up over the runs: the pulse falls in frame 1 at 1/64 s, the
    // pattern in frame 3 at 3/64 s and the stop in frame 4 at 4/64 s.
    Run(1);
    haptics.PlayTransient(0.1f, 0.35f);
    Run(2);
    haptics.PlayContinuous(1, 0.5f, 0.5);
    Run(1);
    haptics.Stop();
    EXPECT_EQ(records(), (std::vector<HapticRecord>{{Kind::Transient, 0.1f, 0.35f, 0, 1, kStep},
                                                    {Kind::Continuous, 1, 0.5f, 0.5, 3, 3 * kStep},
                                                    {Kind::Stop, 0, 0, 0, 4, 4 * kStep}}));
    Run(1); // written at the frame's end
    // Floats are expected in short form, 0.1 and not the longer digits of 0.1f widened to double.
    // Only the continuous line has a duration, and a stop has nothing but its time.
    EXPECT_EQ(Sent(), "{\"call\":\"PlayTransient\",\"t\":0.015625,\"intensity\":0.1,\"sharpness\":0.35}\n"
                      "{\"call\":\"PlayContinuous\",\"t\":0.046875,\"intensity\":1,\"sharpness\":0.5,"
                      "\"duration\":0.5}\n"
                      "{\"call\":\"StopContinuous\",\"t\":0.0625}\n");
}

TEST_F(HapticsFixture, KeepsTheLastCallsInMemoryAndSendsThemAll)
{
    // Three calls more than memory keeps, one per frame starting at frame 0.
    const std::size_t calls = RecordingHapticsDevice::kKept + 3;
    for (std::size_t i = 0; i < calls; ++i)
    {
        haptics.PlayTransient(0.1f, 0.35f);
        Run(1);
    }
    ASSERT_EQ(records().size(), RecordingHapticsDevice::kKept);
    // Frames 0, 1 and 2 were pushed out, so the oldest record left is from frame 3 and the newest
    // from frame calls - 1.
    EXPECT_EQ(records().front().frame, 3);
    EXPECT_EQ(records().back().frame, static_cast<std::int64_t>(calls - 1));
    const std::string sent = Sent();
    // One line per call, so counting line breaks shows that the file also has the three calls no
    // longer in memory.
    EXPECT_EQ(static_cast<std::size_t>(std::count(sent.begin(), sent.end(), '\n')), calls);
}

// A transient line's members are printed once and kept while the strength stays the same.
TEST(RecordingHapticsDevice, TransientLinesAreTheMembersWrittenOneByOne)
{
    World world;
    // Both outboxes read the same clock, so their time stamps agree and the buffers can be
    // compared byte for byte.
    Outbox sent("haptics", world.clock()), expected("haptics", world.clock());
    RecordingHapticsDevice device(world.clock(), &sent);
    const float nan = std::nanf("");
    // Repeated pairs reuse the kept text, and the others change one or both values. 0.0 and -0.0
    // compare equal though their bits differ, and NaN is unequal even to itself, so a plain ==
    // would misjudge both. The last pair returns to the first after others came between. The
    // device is called directly, since Haptics would refuse or clamp some of these values.
    const std::pair<float, float> calls[] = {
        {0.1f, 0.35f}, {0.1f, 0.35f}, {0.1f, 0.36f}, {0.2f, 0.36f},         {0.0f, 0.0f},  {-0.0f, 0.0f},
        {0.0f, -0.0f}, {nan, 1e-30f}, {nan, 1e-30f}, {1.0f, 3.4028235e38f}, {0.1f, 0.35f},
    };
    for (const auto& [intensity, sharpness] : calls)
    {
        device.PlayTransient(intensity, sharpness);
        expected.Call("PlayTransient").Key("intensity").Number(intensity).Key("sharpness").Number(sharpness);
        device.PlayContinuous(intensity, sharpness, 0.5); // written apart, between transient lines
        expected.Call("PlayContinuous")
            .Key("intensity")
            .Number(intensity)
            .Key("sharpness")
            .Number(sharpness)
            .Key("duration")
            .Number(0.5);
        world.Frame(kStep);
    }
    EXPECT_EQ(sent.Buffered(), expected.Buffered());
}

TEST_F(HapticsFixture, ContinuousPatternRunsForItsDurationInRealTime)
{
    world.clock().SetTimeScale(0); // a stopped game clock does not stretch the vibration
    haptics.PlayContinuous(1, 0.5f, 0.25);
    // 15/64 = 0.234375 s, one frame short of the end.
    Run(15);
    EXPECT_TRUE(haptics.continuousPlaying());
    Run(1); // 16/64 = 0.25 s
    // The end itself no longer counts as playing: at exactly 0.25 s the pattern is over.
    EXPECT_FALSE(haptics.continuousPlaying());

    // No frame runs after this call, so only Stop can end the pattern.
    haptics.PlayContinuous(1, 0.5f, 1);
    haptics.Stop();
    EXPECT_FALSE(haptics.continuousPlaying());
}

TEST_F(HapticsFixture, StopReachesTheDeviceEvenWithNothingPlaying)
{
    haptics.Stop();
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].kind, Kind::Stop);
}

// One row of the value checks: the arguments, whether the device should get the call and with
// which values, and the kind of log entry expected exactly once. The played values are ignored
// when played is false.
struct BadCase
{
    // Becomes part of the test's name, so it must be letters and digits only, and unique among the
    // rows.
    const char* name;
    float intensity;
    float sharpness;
    double duration;
    bool played;
    float playedIntensity;
    float playedSharpness;
    LogKind log;
};

class HapticsValues : public HapticsFixture, public testing::WithParamInterface<BadCase>
{
};

TEST_P(HapticsValues, CheckedBeforeTheDevice)
{
    const BadCase& c = GetParam();
    LogCapture log;
    haptics.PlayContinuous(c.intensity, c.sharpness, c.duration);
    ASSERT_EQ(records().size(), c.played ? 1u : 0u);
    if (c.played)
    {
        EXPECT_EQ(records()[0].intensity, c.playedIntensity);
        EXPECT_EQ(records()[0].sharpness, c.playedSharpness);
    }
    EXPECT_EQ(log.Count(c.log), 1);
    // A refused pattern must not count as playing, while a clamped one must.
    EXPECT_EQ(haptics.continuousPlaying(), c.played);
}

// The first four rows are refused with an error. The last two still play with a warning: intensity
// 1.5 becomes 1 and sharpness -0.2 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HapticsValues,
    testing::Values(BadCase{"NaNIntensity", std::nanf(""), 0.5f, 1, false, 0, 0, LogKind::Error},
                    BadCase{"InfiniteSharpness", 0.5f, INFINITY, 1, false, 0, 0, LogKind::Error},
                    BadCase{"ZeroDuration", 0.5f, 0.5f, 0, false, 0, 0, LogKind::Error},
                    BadCase{"NaNDuration", 0.5f, 0.5f, std::nan(""), false, 0, 0, LogKind::Error},
                    BadCase{"IntensityAboveOne", 1.5f, 0.5f, 1, true, 1, 0.5f, LogKind::Warning},
                    BadCase{"SharpnessBelowZero", 0.5f, -0.2f, 1, true, 0.5f, 0, LogKind::Warning}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Counts into an int owned by the test, because the device itself is handed over to Haptics. The
// int must outlive the last call made on the device.
class CountingDevice : public IHapticsDevice
{
public:
    int* calls;
    explicit CountingDevice(int* c) : calls(c) {}
    void PlayTransient(float, float) override { ++*calls; }
    void PlayContinuous(float, float, double) override { ++*calls; }
    void StopContinuous() override { ++*calls; }
};

TEST_F(HapticsFixture, DeviceCanBeReplacedButNotByNull)
{
    int calls = 0;
    haptics.SetDevice(std::make_unique<CountingDevice>(&calls));
    EXPECT_EQ(haptics.recording(), nullptr);
    LogCapture log;
    haptics.SetDevice(nullptr);
    EXPECT_EQ(log.Count(LogKind::Error), 1);
    haptics.PlayTransient(0.1f, 0.35f);
    haptics.Stop();
    // The pulse and the stop both arrived, so the refused null left the counting device in place.
    EXPECT_EQ(calls, 2);
}

TEST(HapticsPerWorld, EachWorldHasItsOwn)
{
    TestFolder folder;
    World a, b;
    Outboxes::For(a).SetFolder(folder / "a");
    Outboxes::For(b).SetFolder(folder / "b");
    Haptics::For(a).PlayTransient(1, 1);
    EXPECT_EQ(Haptics::For(a).recording()->records().size(), 1u);
    EXPECT_TRUE(Haptics::For(b).recording()->records().empty());
    // Repeated lookups for one world give the same object, so its device and records persist
    // between calls.
    EXPECT_EQ(&Haptics::For(a), &Haptics::For(a));
}

} // namespace
