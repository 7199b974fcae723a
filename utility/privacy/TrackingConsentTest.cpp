/*
 * Exercises the consent component against in-memory stores, so that no test touches real
 * preferences. The fixture tests build the component directly in a world and drive it by polls,
 * scripted dialog answers and single frames. The last test loads it from scene text instead, with
 * its store given by reference. Most checks compare the recorded answers with the value under the
 * key and the number of errors logged.
 */
#include "utility/privacy/TrackingConsent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FileSceneSource.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "utility/data/KeyedLocalPrefs.h"
#include "utility/testing/ScriptedConfirmationDialog.h"

#include <gtest/gtest.h>
#include <map>

namespace Norvale::Utility
{
namespace
{

// Spelled out instead of using RESULT_PREF_KEY, so a change to that constant fails these tests.
// Answers already stored under the old key would no longer be found.
constexpr const char* kKey = "NR_PRIV_CONSENT_RESULT";
// A power of two, so the step is exact in binary floating point.
constexpr double kDelta = 1.0 / 64;

// Member order matters: scope refers to store, and consent is created in world. Destruction runs
// in reverse, so the world goes while the scope and the store still exist.
struct ConsentFixture : ::testing::Test
{
    Engine::MemoryLocalStore store;
    Engine::LocalStore::Scope scope{store};
    Engine::World world;
    Engine::LogCapture log;
    TrackingConsent* consent = world.CreateObject("Consent")->AddComponent<TrackingConsent>();
    std::vector<int> answers;

    std::function<void(ConsentState)> Record()
    {
        // Kept as integers so that stored values with no enumerator, such as 7, can be compared
        // too.
        return [this](ConsentState s) { answers.push_back(static_cast<int>(s)); };
    }
};

TEST_F(ConsentFixture, StoredValuesPassThroughAtOnceWithoutARoutineOrLog)
{
    // 0 is left out because it means Unknown and would start the routine. 7 and -4 name no state
    // but differ from Unknown, so they are answered directly.
    for (int stored : {1, 2, 3, 7, -4})
    {
        SCOPED_TRACE(stored);
        answers.clear();
        store.SetInt(kKey, stored);
        consent->PollTrackingConsent(Record());
        EXPECT_EQ(answers, std::vector<int>{stored});
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ConsentFixture, FirstRunWithoutADialogStoresDeniedWithOneErrorBeforeThePollReturns)
{
    // No frame is run here: the routine stores Denied and finds it at its first check, all within
    // this call.
    consent->PollTrackingConsent(Record());
    EXPECT_EQ(answers, std::vector<int>{2});
    EXPECT_EQ(store.GetInt(kKey), 2);
    EXPECT_EQ(
        log.Texts(Engine::LogKind::Error),
        std::vector<std::string>{
            "TrackingConsent is unable to request tracking permission from the player. Assuming denied"});
    consent->PollTrackingConsent(Record()); // second run: read at once
    EXPECT_EQ(answers, (std::vector<int>{2, 2}));
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 1);
}

TEST_F(ConsentFixture, PollFromInsideACallbackGetsItsAnswer)
{
    // The outer callback records the first 2. The inner poll then finds isRunning already false
    // and Denied stored, and records the second 2 directly. Were the flag still true, the inner
    // callback would sit in a queue that the ending routine no longer reads.
    consent->PollTrackingConsent(
        [&](ConsentState s)
        {
            answers.push_back(static_cast<int>(s));
            consent->PollTrackingConsent(Record());
        });
    EXPECT_EQ(answers, (std::vector<int>{2, 2}));
}

TEST_F(ConsentFixture, TwoPollsWhileTheDialogIsOpenAreServedInOrderWhenThePlayerAnswers)
{
    Testing::ScriptedConfirmationDialog dialog;
    consent->InGamePrompt().SetInterface(&dialog);
    // The added 10 marks the first poll, so 13 before 3 proves the order; two equal answers could
    // not.
    consent->PollTrackingConsent([&](ConsentState s) { answers.push_back(10 + static_cast<int>(s)); });
    consent->PollTrackingConsent(Record());
    // The second poll joined the queue without asking for another dialog.
    EXPECT_EQ(dialog.shown, 1);
    // The routine wakes, still reads Unknown and waits for another frame.
    world.Frame(kDelta);
    EXPECT_TRUE(answers.empty());
    dialog.Confirm();
    EXPECT_TRUE(answers.empty()); // seen at the routine's next check
    world.Frame(kDelta);
    EXPECT_EQ(answers, (std::vector<int>{13, 3}));
    EXPECT_EQ(store.GetInt(kKey), 3);
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 0);
}

TEST_F(ConsentFixture, DialogThatCannotShowOrAnswersAtOnce)
{
    Testing::ScriptedConfirmationDialog dialog;
    consent->InGamePrompt().SetInterface(&dialog);
    // With -1 the dialog declines during ShowDialog, so the routine's first check already finds
    // Denied and no frame is needed.
    dialog.answerAtOnce = -1;
    consent->PollTrackingConsent(Record());
    EXPECT_EQ(answers, std::vector<int>{2});
    // Without this the second poll would read the stored Denied and never reach the dialog.
    store.DeleteAll();
    dialog.canShow = false;
    consent->PollTrackingConsent(Record());
    EXPECT_EQ(answers, (std::vector<int>{2, 2}));
    // Two polls but one error: a decline by the player logs nothing, a dialog that cannot show
    // does.
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 1);
}

TEST_F(ConsentFixture, PollWhileDisabledWaitsForTheEnable)
{
    Testing::ScriptedConfirmationDialog dialog;
    dialog.answerAtOnce = 1;
    consent->InGamePrompt().SetInterface(&dialog);
    consent->SetEnabled(false);
    // The callback is queued and the error logged, but nothing is stored and no dialog is asked
    // for.
    consent->PollTrackingConsent(Record());
    EXPECT_EQ(log.Texts(Engine::LogKind::Error),
              std::vector<std::string>{
                  "TrackingConsent is unable to wait for the consent state, as this object is disabled"});
    EXPECT_TRUE(answers.empty());
    // Enabling starts the routine through OnEnable. The dialog confirms at once, so the answer 3
    // is there before this call returns.
    consent->SetEnabled(true);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(answers, std::vector<int>{3});
}

TEST_F(ConsentFixture, AnotherStoreLeavesTheLocalStoreAlone)
{
    // Not put under a LocalStore scope, so it can be reached only through the Separate object
    // below.
    Engine::MemoryLocalStore otherBacking;
    // A store of its own: a keyed store over a second memory store.
    class Separate : public IKeyedData
    {
    public:
        explicit Separate(Engine::MemoryLocalStore& s) : s_(s) {}
        bool ContainsKey(std::string_view k) override { return s_.HasKey(k); }
        // Looks for the key first, so the result tells whether there was something to delete.
        bool DeleteKey(std::string_view k) override { return s_.HasKey(k) ? (s_.DeleteKey(k), true) : false; }
        void ClearKeys() override { s_.DeleteAll(); }
        int ReadKeyedInt(std::string_view k, int d) override { return s_.GetInt(k, d); }
        float ReadKeyedFloat(std::string_view k, float d) override { return s_.GetFloat(k, d); }
        std::string ReadKeyedString(std::string_view k, std::string_view d) override
        {
            return s_.GetString(k, d);
        }
        // Bools share the integer storage as 0 or 1, and the default is converted the same way
        // before the comparison.
        bool ReadKeyedBool(std::string_view k, bool d) override { return s_.GetInt(k, d) != 0; }
        // The comma operator does the write and then yields true, so these overloads report
        // success whatever the value.
        bool WriteKey(std::string_view k, int v) override { return s_.SetInt(k, v), true; }
        bool WriteKey(std::string_view k, float v) override { return s_.SetFloat(k, v), true; }
        bool WriteKey(std::string_view k, std::string_view v) override { return s_.SetString(k, v), true; }
        bool WriteKey(std::string_view k, bool v) override { return s_.SetInt(k, v), true; }

    private:
        Engine::MemoryLocalStore& s_;
    } separate(otherBacking);
    consent->SetKeyedData(&separate);
    consent->PollTrackingConsent(Record());
    EXPECT_EQ(otherBacking.GetInt(kKey), 2);
    // The Denied went to the override alone; the store in scope was not written as well.
    EXPECT_FALSE(store.HasKey(kKey));
}

} // namespace
} // namespace Norvale::Utility

namespace Norvale::Utility
{
namespace
{

// A store component a scene can reference from the consent's keyedDataContainer.
class SceneKeyedStore : public Engine::Component, public IKeyedData
{
public:
    // The transparent comparator lets find and count take a string_view without building a string.
    // Public, so the test can look at what was stored.
    std::map<std::string, int, std::less<>> ints;
    bool ContainsKey(std::string_view k) override { return ints.count(k) > 0; }
    bool DeleteKey(std::string_view k) override { return ints.erase(std::string(k)) > 0; }
    void ClearKeys() override { ints.clear(); }
    int ReadKeyedInt(std::string_view k, int d) override
    {
        auto it = ints.find(k);
        return it == ints.end() ? d : it->second;
    }
    // Only integers and bools are kept: float and string reads give back the default, and their
    // writes answer false.
    float ReadKeyedFloat(std::string_view, float d) override { return d; }
    std::string ReadKeyedString(std::string_view, std::string_view d) override { return std::string(d); }
    bool ReadKeyedBool(std::string_view k, bool d) override { return ReadKeyedInt(k, d) != 0; }
    bool WriteKey(std::string_view k, int v) override { return ints[std::string(k)] = v, true; }
    bool WriteKey(std::string_view, float) override { return false; }
    bool WriteKey(std::string_view, std::string_view) override { return false; }
    // The conversion to int selects the integer overload; passing v itself would call this same
    // function without end.
    bool WriteKey(std::string_view k, bool v) override { return WriteKey(k, int(v)); }
    using IKeyedData::WriteKey;
};
// The scene text below names the component by this string.
TOKIS_COMPONENT(SceneKeyedStore, "Tests.SceneKeyedStore", 0);

TEST(TrackingConsentScene, AuthoredInASceneFileWithItsStoreReferenced)
{
    Engine::MemoryLocalStore local;
    Engine::LocalStore::Scope scope{local};
    Engine::World world;
    Engine::LogCapture log;
    // The reference gives 4, the id of the store component, not 3, the id of the object that
    // carries it. preventDestroyOnLoad is false, which the persistent() check further down relies
    // on.
    auto source = Engine::FileSceneSource::FromText(world, "S", R"({"objects": [
        {"id": 1, "name": "Consent", "components": [
            {"id": 2, "type": "Norvale.Utility.TrackingConsent", "fields": {
                "preventDestroyOnLoad": false, "keyedDataContainer": {"reference": {"object": 4}}}}]},
        {"id": 3, "name": "Store", "components": [{"id": 4, "type": "Tests.SceneKeyedStore"}]}]})",
                                                    "Scenes/S.scene");
    world.LoadScene(std::move(source));
    world.Frame(kDelta);
    TrackingConsent* consent = TrackingConsent::Instance();
    ASSERT_NE(consent, nullptr) << log.Texts(Engine::LogKind::Error).size();
    EXPECT_FALSE(consent->gameObject().persistent());
    // -1 is no consent state, so a callback that never ran cannot pass for an answer.
    int answer = -1;
    consent->PollTrackingConsent([&](ConsentState s) { answer = static_cast<int>(s); });
    EXPECT_EQ(answer, 2);
    auto* store = world.FindFirstActive<SceneKeyedStore>();
    EXPECT_EQ(store->ints.at(kKey), 2);
    // With a store referenced by the scene, the fallback store must stay untouched.
    EXPECT_FALSE(local.HasKey(kKey));

    // The store destroyed: the consent falls back to the local store, no dangling call.
    world.Destroy(&store->gameObject());
    world.Frame(kDelta);
    // The Denied went away with the scene's store. The local store never had the key, so the read
    // gives the default 0, Unknown.
    EXPECT_EQ(consent->GetConsentState(), ConsentState::Unknown);
}

} // namespace
} // namespace Norvale::Utility
