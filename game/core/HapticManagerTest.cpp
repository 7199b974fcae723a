/*
 * Runs the haptic manager in a small world with a recording device and checks which calls get
 * through. Time moves only when a test steps frames, so the number of frames between two calls
 * decides whether the spacing drops the second. The recorded kinds and values then show what
 * reached the device.
 */
#include "game/core/HapticManager.h"

#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "engine/testing/FrameTrace.h"
#include "game/progression/ProgressionFixture.h"

#include <gtest/gtest.h>

namespace
{

using Engine::HapticRecord;
using Engine::Testing::kFrame;
using Kind = HapticRecord::Kind;

struct HapticWorld : Progression::Testing::ProgressionWorld
{
    HapticWorld()
    {
        // The account is assigned directly here, giving the manager the same switch that the tests
        // read back.
        haptics = world.CreateObject("Haptics")->AddComponent<Utility::HapticManager>();
        haptics->playerAccount = account;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
    // Keeps just the order and kind of the records, enough for tests that don't look at the
    // values.
    std::vector<Kind> Kinds()
    {
        std::vector<Kind> kinds;
        for (const HapticRecord& r : Engine::Haptics::For(world).recording()->records())
            kinds.push_back(r.kind);
        return kinds;
    }
    Utility::HapticManager* haptics = nullptr;
};

// Pulses asked for after `first` frames, then again `gap` frames later; scale is the time scale.
struct SpacingCase
{
    const char* name;
    float timeScale;
    int first;
    int gap;
    int expected;
};

TEST(HapticManager, SpacingOnTheScaledClockDropsAHapticThatComesTooSoon)
{
    // The gaps correspond to frames of about 1/64 s: 3 frames are 0.047 s, under the 0.1 s
    // spacing, and 10 are 0.156 s, over it. At time scale 4 a single frame is worth 0.0625 s of
    // game time and two are worth 0.125 s, so only the two-frame gap passes.
    const SpacingCase cases[] = {
        {"0.05 s apart: one", 1, 16, 3, 1},
        {"0.15 s apart: two", 1, 16, 10, 2},
        {"within the first 0.1 s of game time: only the later one", 1, 3, 10, 1},
        {"at time scale 4, 0.031 s of real time apart: two", 4, 16, 2, 2},
        {"at time scale 4, 0.016 s of real time apart: one", 4, 16, 1, 1},
    };
    for (const SpacingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world for each case puts the clock and lastHapticTime back to their starting
        // values.
        HapticWorld w;
        w.world.clock().SetTimeScale(c.timeScale);
        w.Frames(c.first);
        w.haptics->TransientHaptic(0.1f, 0.35f);
        w.Frames(c.gap);
        w.haptics->TransientHaptic(0.1f, 0.35f);
        EXPECT_EQ(w.Kinds().size(), static_cast<std::size_t>(c.expected));
    }
}

TEST(HapticManager, TheValuesReachTheDevice)
{
    HapticWorld w;
    w.Frames(16);
    w.haptics->TransientHaptic(0.1f, 0.35f);
    w.Frames(16);
    w.haptics->ContinuousHaptic(2.5f, 1, 0.5f);
    // Called with no frames in between, so this also shows that a stop is not subject to the
    // spacing.
    w.haptics->StopContinuousHaptic();
    const auto& records = Engine::Haptics::For(w.world).recording()->records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, Kind::Transient);
    EXPECT_FLOAT_EQ(records[0].intensity, 0.1f);
    EXPECT_FLOAT_EQ(records[0].sharpness, 0.35f);
    EXPECT_EQ(records[1].kind, Kind::Continuous);
    EXPECT_DOUBLE_EQ(records[1].duration, 2.5);
    EXPECT_FLOAT_EQ(records[1].intensity, 1);
    EXPECT_FLOAT_EQ(records[1].sharpness, 0.5f);
    EXPECT_EQ(records[2].kind, Kind::Stop);
    EXPECT_TRUE(w.haptics->_isContinuousHaptic);
}

TEST(HapticManager, WithHapticsOffNothingReachesTheDeviceNotEvenTheStop)
{
    HapticWorld w;
    w.Frames(16);
    w.haptics->ContinuousHaptic(2, 1, 0.5f);
    w.haptics->SetHapticStatus(false);
    EXPECT_FALSE(w.account->IsHapticEnabled());
    // About 0.25 s passes, which rules out the spacing as the cause: only the switch can drop the
    // next two.
    w.Frames(16);
    w.haptics->TransientHaptic(0.1f, 0.35f);
    w.haptics->ContinuousHaptic(2, 1, 0.5f);
    w.haptics->StopContinuousHaptic();
    EXPECT_EQ(w.Kinds(), std::vector<Kind>{Kind::Continuous});
}

TEST(HapticManager, ADroppedContinuousHapticLeavesNothingToStop)
{
    HapticWorld w;
    w.Frames(16);
    // This pulse takes the time slot, so the continuous call at the same clock time fails Pass
    // before it can set the flag that the stop looks at.
    w.haptics->TransientHaptic(0.1f, 0.35f);
    w.haptics->ContinuousHaptic(2, 1, 0.5f); // too soon: dropped
    w.haptics->StopContinuousHaptic();
    EXPECT_EQ(w.Kinds(), std::vector<Kind>{Kind::Transient});
    EXPECT_FALSE(w.haptics->_isContinuousHaptic);
}

} // namespace
