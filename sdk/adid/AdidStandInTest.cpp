/*
 * Runs scripted advertising-identifier answers through the static entry point, with a fresh rig
 * for each case, and compares the frame, the texts and the recorded outbox line with what the
 * script calls for. A second test covers crash metadata in the same way: set it, read it back,
 * then look at the outbox.
 */
#include "sdk/adid/AdidStandIn.h"

#include "sdk/crash/CrashReportHandler.h"
#include "sdk/testing/SdkRig.h"

#include <gtest/gtest.h>

namespace Sdk
{
namespace
{

using Testing::SdkRig;

TEST(AdidStandIn, TheAnswerComesOnTheMainThreadAsScripted)
{
    struct Case
    {
        AdidScript script;
        bool accepted;
        std::string heard; // "frame id tracking error"
    };
    AdidScript granted;
    granted.id = "38400000-8cf0-11bd-b23e-10b96e40000d";
    granted.trackingEnabled = true;
    AdidScript failing;
    failing.error = "Google Play services missing";
    failing.at = 1;
    AdidScript refused;
    refused.refused = true;
    // Frames run at 64 to the second here, so an answer held to 1 s lands in frame 64, and frame 7
    // stands for 7/64 s, about 0.109 s. The refused case expects an empty text because its
    // callback never runs.
    const std::vector<Case> cases = {
        {{}, true, "7 00000000-0000-0000-0000-000000000000 false "},
        {granted, true, "7 38400000-8cf0-11bd-b23e-10b96e40000d true "},
        {failing, true, "64 00000000-0000-0000-0000-000000000000 false Google Play services missing"},
        {refused, false, ""},
    };
    for (const Case& c : cases)
    {
        StandInScript s;
        s.adid = c.script;
        SdkRig rig(s);
        std::string heard;
        const bool accepted = AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(
            [&](const std::string& id, bool tracking, const std::string& error)
            {
                EXPECT_EQ(rig.world.step(), Engine::FrameStep::MainThread);
                heard = std::to_string(rig.world.frameCount()) + " " + id + " " +
                        (tracking ? "true" : "false") + " " + error;
            });
        rig.RunUntil(2);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(rig.Lines("adid").at(0).dump(),
                  std::string(R"({"call":"RequestAdvertisingIdentifierAsync","t":0,"answer":)") +
                      (c.accepted ? "true}" : "false}"));
    }
}

TEST(CrashStandIn, MetadataIsKeptAndRecorded)
{
    SdkRig rig;
    // Two writes under one key: the read gives the later value, and the outbox's last line is the
    // later call.
    CrashReportHandler::SetUserMetadata("application_focused", "TRUE");
    CrashReportHandler::SetUserMetadata("application_focused", "FALSE");
    EXPECT_EQ(CrashReportHandler::GetUserMetadata("application_focused"), "FALSE");
    EXPECT_EQ(CrashReportHandler::GetUserMetadata("application_paused"), "");
    EXPECT_EQ(rig.Lines("crash").back().dump(),
              R"({"call":"SetUserMetadata","t":0,"args":["application_focused","FALSE"]})");
}

} // namespace
} // namespace Sdk
