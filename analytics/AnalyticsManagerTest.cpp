#include "analytics/AnalyticsManager.h"

#include "analytics/testing/AnalyticsRig.h"
#include "engine/platform/Application.h"
#include "sdk/crash/CrashReportHandler.h"
#include "utility/testing/ScriptedConfirmationDialog.h"

#include <gtest/gtest.h>

namespace Norvale::Analytics
{
namespace
{

using Testing::AnalyticsRig;
using Utility::ConsentState;
using Json = nlohmann::ordered_json;

// The info, warning and error lines of the start-up, in order, analytics' own only.
std::vector<std::string> StartupLines(const Engine::LogCapture& log)
{
    std::vector<std::string> rows;
    // Info lines must hold one of the four words, while lines of other kinds pass whatever their
    // text, so an unrelated warning or error would show up here too.
    for (const Engine::LogLine& line : log.Lines())
        if (line.kind != Engine::LogKind::Info || line.text.find("Analytics") != std::string::npos ||
            line.text.find("Advertising") != std::string::npos ||
            line.text.find("Delta DNA") != std::string::npos ||
            line.text.find("Firebase") != std::string::npos)
            rows.push_back(std::string(Engine::ToString(line.kind)) + ": " + line.text);
    return rows;
}

// `lines` holds `expected` in that order (other lines may come between).
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    // The search resumes from the last match and never goes back: with lines A, B, C, expecting A,
    // C passes, while expecting C, A fails on A.
    auto at = lines.begin();
    for (const std::string& row : expected)
    {
        at = std::find(at, lines.end(), row);
        // The fatal check stops the loop before a search could start from the end. It leaves only
        // this helper; the calling test runs on with its remaining checks.
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << row;
    }
}

TEST(AnalyticsStartup, FirstRunWithoutConsentStartsEachServiceInOrderWithTheZeroId)
{
    AnalyticsRig rig;
    rig.AddConsent();
    AnalyticsManager* manager = rig.AddManager();
    EXPECT_TRUE(manager->initilised);
    // Initialise has run by the time AddManager returns, but the routine it started still needs
    // frames to finish.
    EXPECT_FALSE(AnalyticsManager::InitialisationComplete());
    ASSERT_TRUE(rig.RunStartup());
    EXPECT_EQ(rig.store.GetInt("NR_PRIV_CONSENT_RESULT"), 2);
    EXPECT_FALSE(AnalyticsManager::HasTrackingConsent());
    EXPECT_EQ(AnalyticsManager::AdvertisingID(), std::string(AnalyticsManager::DEFAULT_ADVERTISING_ID));
    EXPECT_EQ(AnalyticsDebugMenu::AdvertisingID, AnalyticsManager::AdvertisingID());
    ExpectInOrder(
        StartupLines(rig.log),
        {
            "Info: Initialising Analytics SDKs",
            "Error: TrackingConsent is unable to request tracking permission from the player. Assuming "
            "denied",
            "Info: Received Advertising ID: 00000000-0000-0000-0000-000000000000",
            "Error: Failed to find DDNA SDK configuration. Going with a default one, but this will likely "
            "not be sending any valid events.",
            "Info: Delta DNA SDK initialised for Dev environment",
            "Info: [AnaltyticsManager] Creating default Firebase Instance",
        });
    // Facebook is told, once initialised: no advertiser id, no tracking, then the app activated.
    EXPECT_EQ(rig.sdk.Calls("facebook"),
              (std::vector<std::string>{"IsInitialized", "Init", "SetAdvertiserIDCollectionEnabled",
                                        "SetAdvertiserTrackingEnabled", "ActivateApp"}));
    // Leaving out the three lifecycle calls leaves the two setters, each of which must have been
    // given a single false.
    for (const Json& line : rig.sdk.Lines("facebook"))
    {
        if (line["call"] != "IsInitialized" && line["call"] != "Init" && line["call"] != "ActivateApp")
        {
            EXPECT_EQ(line["args"], Json::array({false}));
        }
    }
    // DeltaDNA in the development environment (a build not from a store), no user id given.
    const auto ddna = rig.sdk.Lines("deltadna");
    // Fatal, so that the indexing below can't run past the end of a shorter list.
    ASSERT_GE(ddna.size(), 2u);
    // The logging level is set first outside a live build, which puts StartSDK at index 1; in the
    // store build of the next test it is at index 0.
    EXPECT_EQ(ddna[0]["call"], "SetLoggingLevel");
    EXPECT_EQ(ddna[1]["call"], "StartSDK");
    EXPECT_EQ(ddna[1]["args"], Json::parse(R"([{"environmentKey":0}])"));
    const auto firebase = rig.sdk.Lines("firebase");
    // The middle call is counted but not compared. The last one carries the consent as the text
    // "False", not as a boolean.
    ASSERT_EQ(firebase.size(), 3u);
    EXPECT_EQ(firebase[0]["call"], "CheckAndFixDependenciesAsync");
    EXPECT_EQ(firebase[2]["args"],
              Json::parse(R"(["AnalyticsUserPropertyAllowAdPersonalizationSignals","False"])"));
    EXPECT_NE(AnalyticsManager::FirebaseAppInstance(), nullptr);
    EXPECT_FALSE(AnalyticsDebugMenu::DdnaLive);
}

TEST(AnalyticsStartup, WithConsentAndARealIdDeltaDnaUsesItAndAStoreBuildIsLive)
{
    Sdk::StandInScript script;
    script.adid.id = "3f1c2a9e-0000-4000-8000-1234567890ab";
    script.adid.trackingEnabled = true;
    AnalyticsRig rig(script);
    auto& app = rig.sdk.world.Service<Engine::Application>();
    // Both switches are needed: IsDebugBuild answers true for a debug build and also for an
    // install mode other than Store, so changing one alone would leave it true.
    app.SetDebugBuild(false);
    app.SetInstallMode(Engine::ApplicationInstallMode::Store);
    rig.AddConsent(ConsentState::Authorized);
    rig.AddManager();
    ASSERT_TRUE(rig.RunStartup());
    EXPECT_TRUE(AnalyticsManager::HasTrackingConsent());
    EXPECT_EQ(AnalyticsManager::AdvertisingID(), script.adid.id);
    const auto ddna = rig.sdk.Lines("deltadna");
    ASSERT_GE(ddna.size(), 1u);
    EXPECT_EQ(ddna[0]["call"], "StartSDK"); // no debug logging level in a live build
    // The inner braces form the object with environmentKey 1 and the id follows it, so two
    // arguments are expected where a start without a user id has one.
    EXPECT_EQ(ddna[0]["args"], Json::array({{{"environmentKey", 1}}, script.adid.id}));
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Info, "Delta DNA SDK initialised for Live environment"));
    EXPECT_TRUE(AnalyticsDebugMenu::DdnaLive);
    EXPECT_EQ(rig.sdk.Lines("firebase").back()["args"][1], "True");
    for (const Json& line : rig.sdk.Lines("facebook"))
    {
        if (line["call"] == "SetAdvertiserTrackingEnabled")
        {
            EXPECT_EQ(line["args"], Json::array({true}));
        }
    }
}

TEST(AnalyticsStartup, AnIdErrorIsLoggedTwiceAndARefusedRequestGoesOnWithNone)
{
    {
        // Each half has its own scope so that the first rig is gone before the second is built;
        // the manager's state is shared by the whole process.
        Sdk::StandInScript script;
        script.adid.error = "no play services";
        AnalyticsRig rig(script);
        rig.AddConsent(ConsentState::Authorized);
        rig.AddManager();
        ASSERT_TRUE(rig.RunStartup());
        const auto errors = rig.log.Texts(Engine::LogKind::Error);
        // Three, not two: the pair about the id comes first, and one further error is counted
        // without comparing its text.
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_EQ(errors[0], "Failed to get Advertising ID with the following error. Analytics may suffer.");
        EXPECT_EQ(errors[1], "no play services");
    }
    {
        Sdk::StandInScript script;
        script.adid.refused = true;
        AnalyticsRig rig(script);
        rig.AddConsent(ConsentState::Authorized);
        rig.AddManager();
        ASSERT_TRUE(rig.RunStartup());
        // A refusal leaves the optional empty, which differs from the zero id, a value that is
        // present.
        EXPECT_EQ(AnalyticsManager::AdvertisingID(), std::nullopt);
        EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Info, "Received Advertising ID: "));
        // Index 1 again, since this is not a live build and the logging level call comes first.
        EXPECT_EQ(rig.sdk.Lines("deltadna").at(1)["args"].size(), 1u); // no user id
    }
}

struct TimeoutCase
{
    const char* what;
    std::function<void(Sdk::StandInScript&)> script;
    bool neverAnsweringDialog;
    const char* warning;
};

TEST(AnalyticsStartup, EachOutsideAnswerThatNeverComesTimesOutAndTheStartupEnds)
{
    // The "2 s" in each warning is the time-out set in the loop below, so the texts and that
    // setting must change together.
    const TimeoutCase cases[] = {
        {"advertising id", [](Sdk::StandInScript& s) { s.adid.delay = 1000; }, false,
         "No advertising ID answer within 2 s. Going on without one"},
        {"consent", [](Sdk::StandInScript&) {}, true,
         "No tracking consent answer within 2 s. Going on without consent"},
        {"firebase", [](Sdk::StandInScript& s) { s.firebase.dependencies.never = true; }, false,
         "Could not resolve all Firebase dependencies: no answer within 2 s"},
    };
    for (const TimeoutCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Sdk::StandInScript script;
        c.script(script);
        AnalyticsRig rig(script);
        rig.Overrides().startupTimeoutSeconds = 2;
        Utility::Testing::ScriptedConfirmationDialog dialog;
        Utility::TrackingConsent* consent = rig.AddConsent();
        // Has to be in place before AddManager starts the routine that asks for consent.
        if (c.neverAnsweringDialog) consent->InGamePrompt().SetInterface(&dialog);
        rig.AddManager();
        // Just short of the 2 s limit, so the start-up must still be waiting for the withheld
        // answer.
        rig.sdk.RunUntil(1.9);
        EXPECT_FALSE(AnalyticsManager::InitialisationComplete());
        ASSERT_TRUE(rig.RunStartup(200));
        // The waits follow one another, so a second one running out would end near 4 s; staying
        // under 2.5 s shows that only the withheld answer was waited for in full.
        EXPECT_LT(rig.sdk.world.clock().unscaledTime(), 2.5);
        EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Warning, c.warning));
        EXPECT_FALSE(AnalyticsManager::HasTrackingConsent());
        EXPECT_EQ(AnalyticsManager::AdvertisingID(), std::string(AnalyticsManager::DEFAULT_ADVERTISING_ID));
    }
}

TEST(AnalyticsStartup, WithoutAConsentComponentThereIsNoConsentAndTheStartupEnds)
{
    AnalyticsRig rig;
    rig.AddManager();
    ASSERT_TRUE(rig.RunStartup());
    EXPECT_FALSE(AnalyticsManager::HasTrackingConsent());
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Error, "Found no instance of TrackingConsent in scene"));
}

TEST(AnalyticsStartup, AFailedDependencyCheckWarnsAndFirebaseStillCountsAsInitialised)
{
    Sdk::StandInScript script;
    script.firebase.dependencies.status = "UnavailableMissing";
    AnalyticsRig rig(script);
    rig.AddConsent(ConsentState::Denied);
    rig.AddManager();
    ASSERT_TRUE(rig.RunStartup());
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Warning,
                                 "Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_EQ(AnalyticsManager::FirebaseAppInstance(), nullptr);
    // A null app does not hold events back. Queueing ends once the start-up has finished with
    // Firebase, whatever the check's outcome, so this event is logged at once.
    EXPECT_TRUE(AnalyticsManager::SendAnalyticEvent("later", AnalyticsServices::Firebase));
    EXPECT_EQ(rig.sdk.Calls("firebase").back(), "LogEvent");
}

TEST(AnalyticsStartup, InitialisingTwiceStartsTheRoutineOnceAndAnswersTrueBothTimes)
{
    AnalyticsRig rig;
    rig.AddConsent(ConsentState::Denied);
    AnalyticsManager* manager = rig.AddManager();
    // AddManager has already initialised the manager, so this is the second call.
    EXPECT_TRUE(manager->Initialise());
    EXPECT_EQ(AnalyticsManager::Instance(), manager);
    ASSERT_TRUE(rig.RunStartup());
    EXPECT_EQ(rig.log.Count(Engine::LogKind::Info) > 0, true);
    int starts = 0;
    // The routine logs this line when it starts, so counting it counts the starts; each comparison
    // adds 0 or 1.
    for (const std::string& t : rig.log.Texts(Engine::LogKind::Info))
        starts += t == "Initialising Analytics SDKs";
    EXPECT_EQ(starts, 1);
}

// ---- session ----

TEST(AnalyticsSession, FocusLossBeforeTheStartupEndsSendsNothingAfterwardsBothFiguresGoToEveryService)
{
    AnalyticsRig rig;
    rig.AddConsent(ConsentState::Denied);
    rig.AddManager();
    // Delivered on the next frame, while the start-up is still running: the crash metadata is
    // updated, but no session event may go out.
    rig.sdk.world.QueueFocus(false);
    rig.sdk.Frames(1);
    EXPECT_EQ(CrashReportHandler::GetUserMetadata("application_focused"), "FALSE");
    EXPECT_EQ(CrashReportHandler::GetUserMetadata("application_paused"), "FALSE");
    EXPECT_EQ(CrashReportHandler::GetUserMetadata("application_quitting"), "FALSE");
    ASSERT_TRUE(rig.RunStartup());
    // The early loss is dropped for good, not kept and sent once the start-up ends.
    EXPECT_TRUE(rig.Sent("deltadna", "appSessionSuspended").empty());

    rig.sdk.RunUntil(1.0);
    rig.sdk.world.QueueFocus(true); // the session opens at 1 s
    rig.sdk.RunUntil(2.0);
    rig.sdk.world.clock().SetTimeScale(2); // a fast-forward counts double
    rig.sdk.RunUntil(3.0);
    // Read before the frame that delivers the focus loss. The event must match it to 1e-4, so the
    // loss has to be handled before that frame's play time is added, which at scale 2 would be
    // 2/64 = 0.03125 s.
    const float played = AnalyticsManager::TotalGamePlayTime();
    rig.sdk.world.QueueFocus(false);
    rig.sdk.Frames(1);
    // A queued focus change takes effect one frame, 1/64 s, later at both ends, so those terms
    // cancel and leave 2 s. Scaled time would give 3 s, as the last second ran at double speed.
    const float session = 3.0f + 1.0f / 64 - 1.0f - 1.0f / 64;
    const auto ddna = rig.Sent("deltadna", "appSessionSuspended");
    ASSERT_EQ(ddna.size(), 1u);
    EXPECT_EQ(ddna[0]["params"][0]["name"], "sessionLength");
    EXPECT_EQ(ddna[0]["params"][0]["type"], "float");
    EXPECT_NEAR(ddna[0]["params"][0]["value"].get<double>(), session, 1e-4);
    EXPECT_EQ(ddna[0]["params"][1]["name"], "totalGamePlayTime");
    EXPECT_NEAR(ddna[0]["params"][1]["value"].get<double>(), played, 1e-4);
    EXPECT_GT(played, 3.9f); // two seconds at scale 1, one at scale 2
    const auto firebase = rig.Sent("firebase", "appSessionSuspended");
    ASSERT_EQ(firebase.size(), 1u);
    // The same figure that DeltaDNA records as a float reaches Firebase as a double.
    EXPECT_EQ(firebase[0]["params"][0]["type"], "double");
    EXPECT_EQ(rig.Sent("facebook", "appSessionSuspended").size(), 1u);

    rig.sdk.world.QueuePause(true);
    rig.sdk.Frames(1);
    EXPECT_EQ(CrashReportHandler::GetUserMetadata("application_paused"), "TRUE");
    // The app is already unfocused and paused here; quitting must still send its own closing
    // event, once to each service.
    rig.sdk.world.Quit();
    EXPECT_EQ(CrashReportHandler::GetUserMetadata("application_quitting"), "TRUE");
    EXPECT_EQ(rig.Sent("deltadna", "appSessionClosed").size(), 1u);
    EXPECT_EQ(rig.Sent("firebase", "appSessionClosed").size(), 1u);
    EXPECT_EQ(rig.Sent("facebook", "appSessionClosed").size(), 1u);
}

TEST(AnalyticsSession, SessionEventsSwitchedOffSendNothing)
{
    AnalyticsRig rig;
    rig.Overrides().sendAppSessionEvents = false;
    rig.AddConsent(ConsentState::Denied);
    rig.AddManager();
    // The start-up has to end first: a focus loss before that sends nothing anyway, and the test
    // would then prove nothing about the switch.
    ASSERT_TRUE(rig.RunStartup());
    rig.sdk.world.QueueFocus(false);
    rig.sdk.Frames(1);
    rig.sdk.world.Quit();
    EXPECT_TRUE(rig.Sent("deltadna", "appSessionSuspended").empty());
    EXPECT_TRUE(rig.Sent("deltadna", "appSessionClosed").empty());
}

} // namespace
} // namespace Norvale::Analytics
