/*
 * Tests the scripted outcomes of Init and the gate it puts on app events, through the FB entry
 * points. Time moves when RunUntil advances the rig, so calls made before it are stamped 0 and the
 * Init callback falls in a later frame.
 */
#include "sdk/facebook/FacebookStandIn.h"

#include "sdk/testing/SdkRig.h"

#include <gtest/gtest.h>

namespace Sdk
{
namespace
{

using namespace Facebook::Unity;
using Testing::SdkRig;

TEST(FacebookStandIn, InitCompletesFailsOrNeverComes)
{
    struct Case
    {
        const char* outcome;
        std::int64_t callbackFrame; // -1: none
        bool initialised;
    };
    // A failed Init calls back in the same frame 7 as a good one, so the callback alone does not
    // tell success; IsInitialized does. Seven frames of 1/64 s make the 0.109375 s seen in the
    // next test's lines.
    for (const Case& c : std::vector<Case>{{"completes", 7, true}, {"fails", 7, false}, {"never", -1, false}})
    {
        StandInScript s;
        s.facebook.init.outcome = c.outcome;
        SdkRig rig(s);
        EXPECT_FALSE(FB::IsInitialized());
        std::int64_t frame = -1;
        FB::Init([&] { frame = rig.world.frameCount(); });
        rig.RunUntil(1);
        EXPECT_EQ(frame, c.callbackFrame) << c.outcome;
        EXPECT_EQ(FB::IsInitialized(), c.initialised) << c.outcome;
    }
}

TEST(FacebookStandIn, AppEventsBeforeInitThrowAndAreRecordedAsRefused)
{
    SdkRig rig;
    Params params{{"levelIndex", std::int32_t{1}}};
    EXPECT_THROW(FB::LogAppEvent("levelStart", 0.0f, &params), FacebookException);
    FB::Init(
        []
        {
            // These run inside the callback, which shows that ActivateApp is already allowed
            // there; their lines carry the callback's time.
            FB::Mobile::SetAdvertiserIDCollectionEnabled(false);
            FB::Mobile::SetAdvertiserTrackingEnabled(false);
            FB::ActivateApp();
        });
    rig.RunUntil(1);
    FB::LogAppEvent("levelWin", 2.5f, &params);
    // Leaves out value and parameters: valueToSum becomes null and there is no params member,
    // whereas the explicit 0.0f above is written as 0.
    FB::LogAppEvent("appSessionClosed");
    std::vector<std::string> texts;
    for (auto& line : rig.Lines("facebook"))
        texts.push_back(line.dump());
    EXPECT_EQ(
        texts,
        (std::vector<std::string>{
            R"({"call":"LogAppEvent","t":0,"event":"levelStart","valueToSum":0,"params":[{"name":"levelIndex","type":"int","value":1}],"refused":"not initialised"})",
            R"({"call":"Init","t":0})",
            R"({"call":"SetAdvertiserIDCollectionEnabled","t":0.109375,"args":[false]})",
            R"({"call":"SetAdvertiserTrackingEnabled","t":0.109375,"args":[false]})",
            R"({"call":"ActivateApp","t":0.109375})",
            R"({"call":"LogAppEvent","t":1,"event":"levelWin","valueToSum":2.5,"params":[{"name":"levelIndex","type":"int","value":1}]})",
            R"({"call":"LogAppEvent","t":1,"event":"appSessionClosed","valueToSum":null})"}));
}

} // namespace
} // namespace Sdk
