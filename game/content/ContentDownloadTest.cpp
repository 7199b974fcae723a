// The content manager's start-up (progression refresh, act statuses) and its act downloads, over a
// content service double whose labels and assets each test sets.

#include "engine/data/Json.h"
#include "engine/di/SceneBinding.h"
#include "engine/input/Input.h"
#include "game/content/ContentActDownloadProcess.h"
#include "game/content/ContentIngameDownloads.h"
#include "game/content/ContentManager.h"
#include "game/core/FlowFixture.h"
#include "game/services/AnalyticsRecorder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>

using namespace FlowTest;
using Backend::ContentManager;

namespace
{

// In the order a download asks for them, so the first entry is the first call and the scenes
// label, which completes the act, is last.
constexpr const char* kAllLabels[] = {"Act2_UI", "Act2_Audio", "Act2_Models", "Act2_Scenes"};

class ContentDownloadTest : public ::testing::Test
{
public: // the case tables reach in
    // Every test starts from a content service on which all four labels of act 2 download without
    // an error; a test that needs a failure overwrites the label with a non-empty error text.
    ContentDownloadTest()
    {
        // The raw pointer is taken before the move, because the service belongs to the world
        // afterwards and the local is left empty.
        auto service = std::make_unique<Engine::FakeContentService>(w.world);
        fake = service.get();
        w.world.Service<Engine::Content>().SetService(std::move(service));
        for (const char* label : kAllLabels)
            fake->SetLabel(label, {100, ""});
        w.world.FindFirstActive<Backend::AnalyticsManager>()->recorder = &recorder;
    }
    // The store is reached through a static, so it is cleared here, in the destructor's body,
    // while the members, the world and its store among them, still exist.
    ~ContentDownloadTest() override { Engine::LocalStore::Set(nullptr); }
    // The start-up runs in the first frames; the statuses are read again from what is stored now.
    void StartUp(const std::string& storedStatuses = {})
    {
        // An empty argument leaves the store as it is. Awake() is called by hand after the write,
        // because it is the only reader of "ASD" and would otherwise have seen the older text.
        if (!storedStatuses.empty()) w.store.SetString("ASD", storedStatuses);
        w.contentManager->Awake();
        w.RunTo(w.Next() + 3);
    }
    // Twelve frames are enough for four labels that succeed; a failing label needs far more,
    // because of the pause after a failure.
    void Settle(int frames = 12) { w.RunTo(w.Next() + frames); }
    std::string Stored() { return w.store.GetString("ASD", ""); }
    // Leaves out the "initialise" and "asset" calls of the start-up, so counts taken here concern
    // labels alone.
    Rows DownloadCalls() const
    {
        Rows rows;
        for (const std::string& call : fake->calls())
            if (call.starts_with("download ")) rows.push_back(call);
        return rows;
    }
    // Reads the first parameter of each load event, which must hold a string: std::get throws on
    // another type and the test fails there.
    Rows LoadTypes() const
    {
        Rows rows;
        for (const auto& event : recorder.events)
            if (event.name == "gameLoadEvent")
                rows.push_back(std::get<std::string>(event.parameters[0].value));
        return rows;
    }

    // Declared before the world, so it is already there while the world is built and is destroyed
    // after it.
    Engine::LogCapture log;
    FlowWorld w;
    Engine::FakeContentService* fake = nullptr;
    Backend::AnalyticsRecorder recorder;
};

// The downloaded set has 8 + 8 + 2 + 1 = 19 parts in four acts, against 18 parts in three acts
// installed, so the counts alone show which set is in use. The stored record knows acts 1 to 3
// with act 2 marked: fitting it to the new data must add act 4 and keep the mark.
TEST_F(ContentDownloadTest, OnlineTheDownloadedProgressionReplacesTheInstalledOneAndGrowsTheStatuses)
{
    auto downloaded = Progression::Testing::MakeProgression({{8}, {8}, {2}, {1}});
    fake->SetAsset("ProgressionData", downloaded.get());
    StartUp(R"({"actsSaveData":[{"actId":1,"scenesDownloaded":false},{"actId":2,"scenesDownloaded":true},)"
            R"({"actId":3,"scenesDownloaded":false}]})");
    EXPECT_EQ(fake->calls(), (Rows{"initialise", "asset ProgressionData"}));
    EXPECT_EQ(w.progression->progressionData.Get(), downloaded.get());
    EXPECT_EQ(w.progression->PartsList().size(), 19u);
    // An assertion that ends the test, since the next lines index up to element 3.
    ASSERT_EQ(w.contentManager->saveData.actsSaveData.size(), 4u);
    EXPECT_TRUE(w.contentManager->saveData.actsSaveData[1].scenesDownloaded); // kept
    EXPECT_EQ(w.contentManager->saveData.actsSaveData[3].actId, 4);
    const Rows expected = {"Internet Connection: ReachableViaLocalAreaNetwork", "Loading Progression Data",
                           "Progression Data dependencies count: 0", "Progression Data dependencies size: 0"};
    Rows info = log.Texts(Engine::LogKind::Info);
    auto at = info.begin();
    // Each search starts where the last one matched, so the lines must appear in this order,
    // though others may stand between them. Once one is missing, the position stays at the end and
    // the later ones are reported too.
    for (const std::string& line : expected)
    {
        at = std::find(at, info.end(), line);
        EXPECT_NE(at, info.end()) << "missing or out of order: " << line;
    }
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "Progression data updated from the downloaded content"));
}

TEST_F(ContentDownloadTest, ADownloadedProgressionWithoutPartsIsNotTaken)
{
    // One act with one chapter and no parts: the asset loads and has an act, so only the search
    // for a part can turn it down.
    auto empty = Progression::Testing::MakeProgression({{0}});
    fake->SetAsset("ProgressionData", empty.get());
    StartUp();
    EXPECT_EQ(w.progression->progressionData.Get(), w.data.get());
    EXPECT_EQ(w.progression->PartsList().size(), 18u);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "holds no part"));
}

// Two worlds share the one log. The first is online with no asset set, so the load fails and the
// record is still fitted to the three installed acts; the second is offline, so its start-up ends
// before the service is touched and its record stays empty.
TEST_F(ContentDownloadTest, WithoutADownloadedAssetTheInstalledOneStaysAndOfflineNothingIsAsked)
{
    StartUp();
    EXPECT_EQ(w.progression->progressionData.Get(), w.data.get());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "progression data was not updated"));
    EXPECT_EQ(w.contentManager->saveData.actsSaveData.size(), 3u);

    FlowWorld offline;
    auto service = std::make_unique<Engine::FakeContentService>(offline.world);
    Engine::FakeContentService* offlineFake = service.get();
    offline.world.Service<Engine::Content>().SetService(std::move(service));
    offline.SetOffline(true);
    offline.RunTo(3);
    EXPECT_TRUE(offline.popupObject->activeSelf());
    EXPECT_TRUE(offlineFake->calls().empty());
    EXPECT_TRUE(offline.contentManager->saveData.actsSaveData.empty());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "Internet Connection: NotReachable"));
}

// Labels one after the other, reported with the act number plus 1; the act is marked and saved
// once its scenes are in; a request while one runs, or for a marked act, only warns.
TEST_F(ContentDownloadTest, AnActDownloadsLabelByLabelAndIsMarkedOnce)
{
    StartUp();
    w.contentManager->ForceActDataDownload(2);
    // Act 2 still holds the manager's single slot here, as no frame has run since its request. The
    // refused act must leave no call behind, which the exact list of calls below confirms.
    w.contentManager->ForceActDataDownload(3);
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning, "Tried to download Act3 while Act2 was still in progress"));
    Settle();
    EXPECT_EQ(DownloadCalls(), (Rows{"download Act2_UI", "download Act2_Audio", "download Act2_Models",
                                     "download Act2_Scenes"}));
    // The next label is asked for in the step that sees the last one done, before its handler reports.
    EXPECT_EQ(LoadTypes(), (Rows{"Act3UI_Started", "Act3Audio_Started", "Act3UI_Completed",
                                 "Act3Models_Started", "Act3Audio_Completed", "Act3Scenes_Started",
                                 "Act3Models_Completed", "Act3Scenes_Completed"}));
    EXPECT_EQ(w.contentManager->currentActDownloadProcess, nullptr);
    EXPECT_EQ(Stored(), R"({"actsSaveData":[{"actId":1,"scenesDownloaded":false},)"
                        R"({"actId":2,"scenesDownloaded":true},{"actId":3,"scenesDownloaded":false}]})");
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "Downloading Act2_Scenes..."));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "Act2 Scenes Status: Succeeded"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "TOTAL Models DOWNLOAD TIME: "));

    // A later run reads the mark back.
    w.contentManager->Awake();
    // Awake() has just replaced the record in memory with the stored text, so this refusal rests
    // on what was saved. The count of calls stays at four.
    w.contentManager->ForceActDataDownload(2);
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning, "Tried to download Act2 but it was already downloaded"));
    EXPECT_EQ(DownloadCalls().size(), 4u);
}

// One way to spoil a download. The function gets the fixture, and must leave the process finished
// when it returns, since the checks follow at once.
struct BrokenCase
{
    const char* what;
    std::function<void(ContentDownloadTest&)> breakIt;
};

// A failed label or a download cut short leaves the act unmarked and the process cleared, so the
// act can be asked for again.
TEST_F(ContentDownloadTest, AnIncompleteDownloadLeavesTheActUnmarkedAndCanBeAskedAgain)
{
    StartUp();
    const BrokenCase cases[] = {
        {"a failed label",
         [](ContentDownloadTest& t)
         {
             t.fake->SetLabel("Act2_Audio", {0, "the origin answered 500"});
             t.w.contentManager->ForceActDataDownload(2);
             // 400 frames have to outlast kFailurePauseSeconds, 3.0; with the default 12 the
             // process would still be in its pause and hold the slot.
             t.Settle(400); // the failure's pause, in real seconds
         }},
        {"a failed scenes label",
         [](ContentDownloadTest& t)
         {
             // The last label fails after three good ones, which shows that a single failure is
             // enough to keep the act unmarked.
             t.fake->SetLabel("Act2_Scenes", {0, "the origin answered 500"});
             t.w.contentManager->ForceActDataDownload(2);
             t.Settle(400);
         }},
        {"a stopped download",
         [](ContentDownloadTest& t)
         {
             // No frames are run afterwards: destroying the routines has to finish the process and
             // free the slot by itself.
             t.w.contentManager->ForceActDataDownload(2);
             t.w.contentManager->StopAllRoutines();
         }},
        {"a stopped process",
         [](ContentDownloadTest& t)
         {
             // The count runs on over the cases, so it is taken anew. Only the first label may be
             // added to it; the frames run after the stop give a wrongly surviving routine the
             // time to ask for the second.
             std::size_t before = t.DownloadCalls().size();
             t.w.contentManager->ForceActDataDownload(2);
             t.w.contentManager->currentActDownloadProcess->StopProccess();
             t.Settle();
             EXPECT_EQ(t.DownloadCalls().size(), before + 1) << "the stopped process asked for more";
         }},
    };
    for (const BrokenCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Undoes the failing label of the case before, which would otherwise spoil the cases after
        // it as well.
        for (const char* label : kAllLabels)
            fake->SetLabel(label, {100, ""});
        w.store.SetString("ASD", "overwritten"); // an unchanged record is still written out
        test.breakIt(*this);
        EXPECT_EQ(w.contentManager->currentActDownloadProcess, nullptr);
        EXPECT_FALSE(w.contentManager->GetIsActReady(2));
        EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "Act2 was not wholly downloaded"));
        EXPECT_EQ(Stored(), Engine::Json::ToText(w.contentManager->saveData));
    }
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "Download operation failed"));
    for (const char* label : kAllLabels)
        fake->SetLabel(label, {100, ""});
    // The same act is asked for once more after four spoiled attempts. This time the record
    // changes, so the manager has to drop its cached text and serialise anew.
    w.contentManager->ForceActDataDownload(2);
    Settle();
    EXPECT_TRUE(w.contentManager->GetIsActReady(2));
    EXPECT_EQ(Stored(), Engine::Json::ToText(w.contentManager->saveData)); // the changed record
    EXPECT_NE(Stored().find(R"({"actId":2,"scenesDownloaded":true})"), std::string::npos);
}

TEST(ContentActLabels, TheLabelIsTheOldFormatsText)
{
    // The awkward inputs are zero, negative and extreme numbers, and a type that looks like a
    // placeholder: "{0}" must be copied as it stands, giving "Act2147483647_{0}", while the
    // smallest number with an empty type gives "Act-2147483648_".
    const std::pair<int, const char*> cases[] = {{2, "UI"},
                                                 {3, "Scenes"},
                                                 {0, "Audio"},
                                                 {-4, "Models"},
                                                 {std::numeric_limits<int>::min(), ""},
                                                 {std::numeric_limits<int>::max(), "{0}"}};
    for (const auto& [act, type] : cases)
        EXPECT_EQ(Backend::ContentActDownloadProcess::Label(act, type),
                  fmt::format("Act{0}_{1}", act, std::string(type)));
}

TEST_F(ContentDownloadTest, AStatusOffTheListIsReadAsNotDownloadedAndNeverWritten)
{
    // Offline, the start-up ends before the record is fitted to the progression data, which leaves
    // it without an entry for act 2. The download still runs, since a missing status reads as not
    // downloaded, but its end adds no entry.
    w.SetOffline(true);
    StartUp();
    w.SetOffline(false);
    w.contentManager->ForceActDataDownload(2);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "Requesting unexistent act status: Act2"));
    Settle();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "Trying to write unexistent act status: Act2"));
    EXPECT_EQ(Stored(), R"({"actsSaveData":[]})");
    EXPECT_EQ(w.contentManager->currentActDownloadProcess, nullptr);
}

struct NextActCase
{
    int currentPart;
    const char* download; // the first label asked for; null: none
};

// The act after the current part's act; the last act asks for nothing.
TEST_F(ContentDownloadTest, APartSceneAsksForTheActAfterItsOwn)
{
    StartUp();
    // Parts 0 and 7 lie in the first act and lead to act 2. Part 9 lies in the second, index 1,
    // and leads to act 3. Part 17 lies in the third, and 2 + 2 = 4 exceeds the three acts there
    // are.
    const NextActCase cases[] = {
        {0, "download Act2_UI"}, {7, "download Act2_UI"}, {9, "download Act3_UI"}, {17, nullptr}};
    for (const NextActCase& test : cases)
    {
        SCOPED_TRACE(test.currentPart);
        // A fresh record for each case: act 2, marked by the first case, would otherwise be
        // refused in the second.
        w.contentManager->saveData = Backend::ContentSaveData();
        w.contentManager->saveData.UpdateProgressionData(*w.data);
        w.progression->SetCurrentPart(w.Part(test.currentPart));
        std::size_t before = fake->calls().size();
        // Added through the project container, so that the component has its two managers before
        // Start() runs in the frames below.
        Engine::DI::ProjectContainer(w.world).AddComponent<Backend::ContentIngameDownloads>(
            w.world.CreateObject("Downloads"));
        Settle();
        Rows calls(fake->calls().begin() + static_cast<std::ptrdiff_t>(before), fake->calls().end());
        if (test.download)
            EXPECT_EQ(calls.front(), test.download);
        else
            EXPECT_TRUE(calls.empty());
    }
}

} // namespace

namespace
{

// Key 2 downloads act 2; key 1 times a download of act 2's interface label alone.
TEST_F(ContentDownloadTest, TheDebugKeysDownloadActTwoOrTimeItsInterfaceLabel)
{
    StartUp();
    // By now the manager has found its input and put its updates to sleep, so the key press has to
    // wake it as well as be seen.
    Engine::Input::For(w.world).source().KeyPress(Engine::Key::Alpha1);
    Settle(6);
    EXPECT_EQ(DownloadCalls(), Rows{"download Act2_UI"});
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "Downloading UI"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "UI DOWNLOAD TIME: "));
    EXPECT_FALSE(w.contentManager->GetIsActReady(2));

    // Key 1 left no mark, so all four labels are asked for, the interface label a second time: 1 +
    // 4 = 5 calls.
    Engine::Input::For(w.world).source().KeyPress(Engine::Key::Alpha2);
    Settle();
    EXPECT_EQ(DownloadCalls().size(), 5u);
    EXPECT_TRUE(w.contentManager->GetIsActReady(2));
}

} // namespace
