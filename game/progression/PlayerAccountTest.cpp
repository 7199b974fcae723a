/*
 * Runs a player account inside a small game world over a store the tests can inspect, and compares
 * what the account holds in memory with the text that reached the store. In most tests
 * ProgressionWorld wakes the account while it is being built, so a starting record is given to its
 * constructor and the test then looks at the outcome. One test builds the world by hand instead,
 * because it needs to act before the record has been read. The groups covered are loading, repair
 * of damaged records, which setters write, the separate flag keys, and refused saves.
 */
#include "game/progression/PlayerAccount.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/platform/LocalStoreError.h"
#include "game/progression/ProgressionFixture.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>

using Progression::Testing::ProgressionWorld;

namespace
{

// With nothing stored beforehand, waking the account is enough to write a default record; the test
// itself calls no save.
TEST(PlayerAccount, FirstRunStoresTheDefaultRecordAndFinishesLoading)
{
    // The capture has to exist before the world, because the load messages are logged while the
    // world is being built.
    Engine::LogCapture log;
    ProgressionWorld w;
    EXPECT_EQ(w.Saved(), Engine::Json::ToText(PlayerSaveData()));
    EXPECT_TRUE(w.account->FinishedLoadingSaveData());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "The current part is: 0"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "The current unlocked part is: 0"));
}

// The unlocked index may not lie behind the current one: 5 and 2 load as 5 and 5. This repair
// lives in memory alone until something saves.
TEST(PlayerAccount, LoadRaisesTheUnlockedIndexWithoutSavingTheCorrection)
{
    ProgressionWorld w({{8}}, R"({"currentPartIndex":5,"currentUnlockedPartIndex":2})");
    EXPECT_EQ(w.account->CurrentPartIndex(), 5);
    EXPECT_EQ(w.account->CurrentUnlockedPartIndex(), 5);
    // The store still has the old 2 here; the explicit save below is what replaces it with 5.
    EXPECT_NE(w.Saved().find(R"("currentUnlockedPartIndex":2)"), std::string::npos);
    w.account->SavePlayerData();
    EXPECT_NE(w.Saved().find(R"("currentUnlockedPartIndex":5)"), std::string::npos);
}

// The text breaks off after "playerCoins":, so it is not JSON at all and nothing can be salvaged
// from it. Even the readable-looking part index 5 is dropped, and the record equals a default one.
TEST(PlayerAccount, AnUnreadableRecordIsKeptAsideAndPlayGoesOnWithANewOne)
{
    Engine::LogCapture log;
    ProgressionWorld w({{8}}, R"({"currentPartIndex":5,"playerCoins":)");
    EXPECT_TRUE(w.account->FinishedLoadingSaveData());
    EXPECT_EQ(w.account->playerSaveData, PlayerSaveData());
    EXPECT_EQ(w.store.GetString(PlayerAccount::kUnreadableSaveKey),
              R"({"currentPartIndex":5,"playerCoins":)");
    // The damaged text under the main key has been replaced by the new record, which is why the
    // copy set aside must exist.
    EXPECT_EQ(w.Saved(), Engine::Json::ToText(PlayerSaveData()));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "save_unreadable"));

    // A second unreadable text does not replace the first copy, and is kept beside it.
    w.store.SetString(PlayerAccount::kSaveKey, "not json");
    w.account->LoadPlayerData();
    EXPECT_EQ(w.store.GetString(PlayerAccount::kUnreadableSaveKey),
              R"({"currentPartIndex":5,"playerCoins":)");
    EXPECT_EQ(w.store.GetString("save_unreadable_2"), "not json");
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "save_unreadable_2"));

    // A text that is kept already is not kept twice (its record was never replaced, say).
    w.store.SetString(PlayerAccount::kSaveKey, "not json");
    w.account->LoadPlayerData();
    // The same text already sits under "save_unreadable_2", so the search for a place stops there
    // and number 3 stays unused.
    EXPECT_FALSE(w.store.HasKey("save_unreadable_3"));
}

// A store whose reads of texts fail while `failReads` is set, as a damaged disk would.
class FailingReadStore : public Progression::Testing::CountingStore
{
public:
    // Can be switched during a test, so one store can fail the first read and serve the next.
    bool failReads = false;
    std::string GetString(std::string_view key, std::string_view def = "") override
    {
        // Only text reads are overridden to fail. Writes still go through, so an unchanged store
        // shows that the account held back, not that the store refused.
        if (failReads) throw Engine::LocalStoreError("disk I/O error");
        return CountingStore::GetString(key, def);
    }
};

// One way for an account to exist without having read its record.
struct UnreadCase
{
    const char* what;
    bool wakeWithAFailingRead; // else the account has not woken at all
};

// Both cases hold a constructed record in memory while real progress is in the store. A save let
// through at that point would replace part 5 with defaults.
TEST(PlayerAccount, NothingIsSavedBeforeTheStoredRecordHasBeenRead)
{
    const std::string saved = R"({"currentPartIndex":5,"currentUnlockedPartIndex":5})";
    for (const UnreadCase& c : {UnreadCase{"not woken yet", false}, UnreadCase{"its read failed", true}})
    {
        SCOPED_TRACE(c.what);
        FailingReadStore store;
        // Seeds the inner store directly, past the wrapper that can be told to fail.
        store.inner.SetString(PlayerAccount::kSaveKey, saved);
        // The account finds its store through this global pointer, so it is set before the account
        // can wake.
        Engine::LocalStore::Set(&store);
        {
            Engine::World world;
            Engine::GameObject* o = world.CreateObject("Account");
            // The object is made inactive before the component is added; otherwise the account
            // would wake at once and the "not woken yet" case could not be set up.
            o->SetActive(false);
            auto* account = o->AddComponent<PlayerAccount>();
            Engine::LogCapture log;
            if (c.wakeWithAFailingRead)
            {
                store.failReads = true;
                // Activating the object wakes the account, whose read then throws inside the
                // store. The flag is cleared straight after, so the later load can succeed.
                o->SetActive(true);
                store.failReads = false;
                // The game goes on (nothing waits for ever), but nothing is written over the store.
                EXPECT_TRUE(account->FinishedLoadingSaveData());
            }
            // The haptic setter and the explicit save both try to write, while setting the part
            // changes memory only. None of it may reach the store.
            account->SetHapticStatus(false);
            account->SetCurrentPart(1);
            account->SavePlayerData();
            EXPECT_EQ(store.inner.GetString(PlayerAccount::kSaveKey), saved);
            EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "The player record was not saved"));

            // Once the record is read, saves go through again.
            if (c.wakeWithAFailingRead)
                account->LoadPlayerData();
            else
                o->SetActive(true);
            // The read brings back the stored part 5 over the 1 that was set in memory above.
            EXPECT_EQ(account->CurrentPartIndex(), 5);
            account->SetHapticStatus(false);
            // The first save allowed through carries both the stored progress and the new setting,
            // so it was built on the record that was read.
            EXPECT_NE(store.inner.GetString(PlayerAccount::kSaveKey).find(R"("currentPartIndex":5)"),
                      std::string::npos);
            EXPECT_NE(store.inner.GetString(PlayerAccount::kSaveKey).find(R"("isHapticEnabled":false)"),
                      std::string::npos);
            world.Quit();
        }
        // The store is local to this pass of the loop, so the global pointer is cleared before it
        // goes away. The inner block has already destroyed the world that used it.
        Engine::LocalStore::Set(nullptr);
    }
}

// One call on the account, and whether that call by itself must write the record.
struct SaveCase
{
    const char* name;
    std::function<void(PlayerAccount&)> act;
    bool saves;
};

class PlayerAccountSaves : public ::testing::TestWithParam<SaveCase>
{
};

// Each case runs in a fresh world where "plane" is already equipped, which gives the "equip the
// same prop again" case something to repeat.
TEST_P(PlayerAccountSaves, WritesTheRecordOnlyWhenItShould)
{
    ProgressionWorld w;
    w.account->EquipAirportProp("plane", true);
    // The baseline text and write count are taken after that setup, so its own write is not
    // counted.
    std::string before = w.Saved();
    int writes = w.store.writes;
    GetParam().act(*w.account);
    // A saving call must write exactly once, so a setter that saved twice would fail as well.
    EXPECT_EQ(w.store.writes - writes, GetParam().saves ? 1 : 0);
    // The text is compared only for calls that must not save. A saving call may well write the
    // same text again, as a plain save does.
    EXPECT_TRUE(GetParam().saves || w.Saved() == before) << "the stored text changed";
}

// The false entries are a contract for callers: coins, gift progress, the first gift flag and both
// part indices change in memory only and are lost unless a save follows. Equipping a prop already
// worn writes nothing, yet removing one that is absent still does.
INSTANTIATE_TEST_SUITE_P(
    Mutators, PlayerAccountSaves,
    ::testing::Values(
        SaveCase{"SoundSwitch", [](PlayerAccount& a) { a.SetGameSoundStatus(false); }, true},
        SaveCase{"HapticSwitch", [](PlayerAccount& a) { a.SetHapticStatus(false); }, true},
        SaveCase{"MainMenuVisited", [](PlayerAccount& a) { a.SetHasVisitedMainMenu(true); }, true},
        SaveCase{"StoreItemState", [](PlayerAccount& a) { a.SaveStoreItemState("hat", true, false); }, true},
        SaveCase{"EquipNewProp", [](PlayerAccount& a) { a.EquipAirportProp("tower", true); }, true},
        SaveCase{"EquipSamePropAgain", [](PlayerAccount& a) { a.EquipAirportProp("plane", true); }, false},
        SaveCase{"UnequipAbsentProp", [](PlayerAccount& a) { a.EquipAirportProp("none", false); }, true},
        SaveCase{"AirportColor", [](PlayerAccount& a) { a.EquipAirportColor("sunset"); }, true},
        SaveCase{"CharacterInventory",
                 [](PlayerAccount& a) { a.SaveCharacterInventory(TokisLabel::wendle, "", "specs"); }, true},
        SaveCase{"Coins", [](PlayerAccount& a) { a.SetPlayerCoins(40); }, false},
        SaveCase{"GiftProgress", [](PlayerAccount& a) { a.SetPlayerGiftProgress(50); }, false},
        SaveCase{"FirstGift", [](PlayerAccount& a) { a.SetIsPlayerFirstGiftClaimed(true); }, false},
        SaveCase{"CurrentPart", [](PlayerAccount& a) { a.SetCurrentPart(3); }, false},
        SaveCase{"UnlockedPart", [](PlayerAccount& a) { a.SetCurrentUnlockedPart(3); }, false},
        SaveCase{"Reset", [](PlayerAccount& a) { a.ResetPlayerData(); }, true},
        SaveCase{"Save", [](PlayerAccount& a) { a.SavePlayerData(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The second call finds the entry for "hat" and changes its purchased flag, so the list keeps one
// entry instead of gaining a contradicting second.
TEST(PlayerAccount, StoreStatesAreAppendedOnceThenUpdatedInPlace)
{
    ProgressionWorld w;
    w.account->SaveStoreItemState("hat", true, false);
    w.account->SaveStoreItemState("hat", true, true);
    const auto& states = w.account->playerSaveData.gameStoreSaveData.storeItemStates;
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].isItemPurchased);
    EXPECT_EQ(w.account->GetStoreItemState("Hat"), nullptr); // ids compare case-sensitively
}

// An empty id is written out as "" and not omitted, and the character's label is stored as a
// number, 1 for pockle. Renumbering the labels would therefore attach saved outfits to other
// characters.
TEST(PlayerAccount, ACharacterWithNoHatIsSavedWithAnEmptyHatId)
{
    ProgressionWorld w;
    w.account->SaveCharacterInventory(TokisLabel::pockle, "", "round");
    EXPECT_NE(w.Saved().find(R"({"tokisLabel":1,"equipedHatId":"","equipedGlassesId":"round"})"),
              std::string::npos);
}

// Equipping plane, plane, tower leaves plane and tower in that order; taking plane off then leaves
// tower alone.
TEST(PlayerAccount, EquippingAPropTwiceKeepsItOnce)
{
    ProgressionWorld w;
    w.account->EquipAirportProp("plane", true);
    w.account->EquipAirportProp("plane", true);
    w.account->EquipAirportProp("tower", true);
    EXPECT_EQ(w.account->GetAirportEquipedItems(), (std::vector<std::string>{"plane", "tower"}));
    w.account->EquipAirportProp("plane", false);
    EXPECT_EQ(w.account->GetAirportEquipedItems(), (std::vector<std::string>{"tower"}));
}

// These key texts are already in players' stores, so changing the format would make recorded flags
// unreadable. The comma keeps pairs apart: part 12 with puzzle 3 gives "12,3", while part 1 with
// puzzle 23 gives "1,23".
TEST(PlayerAccount, FlagKeysAreExactAndReadSetOnlyAtOne)
{
    ProgressionWorld w;
    EXPECT_EQ(PlayerAccount::PlayedPuzzleKey(12, 3), "playedPuzzle12,3");
    EXPECT_EQ(PlayerAccount::PlayedPuzzleKey(-1, 0), "playedPuzzle-1,0");
    w.account->SetHasPlayerAttemptedPuzzle(0, 1);
    EXPECT_TRUE(w.account->GetHasPlayerAttemptedPuzzle(0, 1));
    // Part and puzzle are not interchangeable: setting 0,1 leaves 1,0 unset.
    EXPECT_FALSE(w.account->GetHasPlayerAttemptedPuzzle(1, 0));
    // Writes a 2 straight into the store to show that a flag counts as set at exactly 1, not at
    // any nonzero value.
    w.store.SetInt("playedPuzzle2,2", 2);
    EXPECT_FALSE(w.account->GetHasPlayerAttemptedPuzzle(2, 2));

    // The id handed to the part calls already carries the "part" prefix, put on here by the
    // caller.
    std::string partKey = "part" + w.data->acts[0].chapters[0].parts[0].PartId();
    EXPECT_EQ(partKey, "part00000000000000000000000000000001");
    EXPECT_FALSE(w.account->GetHasPlayerPlayedPart(partKey));
    std::string before = w.Saved();
    w.account->SetHasPlayerPlayedPart(partKey);
    EXPECT_TRUE(w.account->GetHasPlayerPlayedPart(partKey));
    // The flag has its own key, so setting it leaves the record's text untouched.
    EXPECT_EQ(w.Saved(), before);
}

// Setting part 4 does not save, but the reset does so itself, so no separate save call is needed
// for the zeros to reach the store.
TEST(PlayerAccount, ResetGoesBackToTheFirstPartAndSaves)
{
    ProgressionWorld w;
    w.account->SetCurrentPart(4);
    w.account->ResetPlayerData();
    EXPECT_EQ(w.account->CurrentPartIndex(), 0);
    EXPECT_EQ(w.account->CurrentUnlockedPartIndex(), 0);
    EXPECT_NE(w.Saved().find(R"("currentPartIndex":0,"currentUnlockedPartIndex":0)"), std::string::npos);
}

// One member that cannot be read costs only itself: the rest of the player's progress is kept, the
// error names the member, and the whole text is kept aside.
TEST(PlayerAccount, AMemberThatCannotBeReadTakesItsDefaultAndKeepsTheRest)
{
    struct Case
    {
        const char* name;
        const char* text;
        // The path of the bad member as the error must show it, with dots for nesting and brackets
        // for list positions.
        const char* member;
        std::function<void(const PlayerSaveData&)> check;
    };
    // Each text is valid JSON with something of the wrong type or range in it. The first has
    // 3000000000 coins, above the 2147483647 a 32-bit int can hold.
    const Case cases[] = {
        {"coins beyond an int", R"({"currentPartIndex":3,"playerCoins":3000000000,"isHapticEnabled":false})",
         "playerCoins",
         [](const PlayerSaveData& r)
         {
             // The members before and after the bad one, part index 3 and the haptic switch, are
             // still read.
             EXPECT_EQ(r.currentPartIndex, 3);
             EXPECT_EQ(r.playerCoins, 0);
             EXPECT_FALSE(r.isHapticEnabled);
         }},
        {"a text where a number goes", R"({"currentPartIndex":"3","currentUnlockedPartIndex":4})",
         "currentPartIndex",
         [](const PlayerSaveData& r)
         {
             // The quoted "3" is not converted to a number, so the index stays at 0 while its
             // neighbour is read as 4.
             EXPECT_EQ(r.currentPartIndex, 0);
             EXPECT_EQ(r.currentUnlockedPartIndex, 4);
         }},
        {"a nested member of the wrong type",
         R"({"currentPartIndex":2,"airportSaveData":{"equipedObjectsIds":["lamp"],"equipedColorId":5}})",
         "airportSaveData.equipedColorId",
         [](const PlayerSaveData& r)
         {
             EXPECT_EQ(r.currentPartIndex, 2);
             // The prop list survives although the colour beside it in the same nested record is
             // bad.
             EXPECT_EQ(r.airportSaveData.equipedObjectsIds, std::vector<std::string>{"lamp"});
             EXPECT_EQ(r.airportSaveData.equipedColorId, "none");
         }},
        {"one bad store state among good ones",
         R"({"gameStoreSaveData":{"storeItemStates":[{"itemId":"a","isItemPurchased":true},)"
         R"({"itemId":"b","isItemPurchased":1},7]}})",
         "gameStoreSaveData.storeItemStates[1].isItemPurchased",
         [](const PlayerSaveData& r)
         {
             // Three elements are stored but two remain: the bare 7 is no object and is dropped,
             // while "b" stays and only its purchased flag falls back to false, since 1 is not a
             // bool.
             ASSERT_EQ(r.gameStoreSaveData.storeItemStates.size(), 2u);
             EXPECT_TRUE(r.gameStoreSaveData.storeItemStates[0].isItemPurchased);
             EXPECT_EQ(r.gameStoreSaveData.storeItemStates[1].itemId, "b");
             EXPECT_FALSE(r.gameStoreSaveData.storeItemStates[1].isItemPurchased);
         }},
        {"a nested record that is not an object", R"({"currentPartIndex":1,"ftueSaveData":true})",
         "ftueSaveData",
         [](const PlayerSaveData& r)
         {
             EXPECT_EQ(r.currentPartIndex, 1);
             EXPECT_FALSE(r.ftueSaveData.hasVisitedMainMenu);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        ProgressionWorld w({{8}}, c.text);
        c.check(w.account->playerSaveData);
        // One load logs one error however many problems it met; the store state case has two, the
        // flag of "b" and the stray 7.
        EXPECT_EQ(log.Count(Engine::LogKind::Error), 1);
        EXPECT_TRUE(log.Contains(Engine::LogKind::Error, c.member));
        EXPECT_EQ(w.store.GetString(PlayerAccount::kUnreadableSaveKey), c.text);
        // The kept record is saved (the load's raise of the unlocked index reaches the store later).
        PlayerSaveData saved = Engine::Json::Parse<PlayerSaveData>(w.Saved());
        // In the first case the stored unlocked index is 0 while memory holds 3, raised to match
        // the current part. Copying it over lets the rest be compared exactly.
        saved.currentUnlockedPartIndex = w.account->CurrentUnlockedPartIndex();
        EXPECT_EQ(saved, w.account->playerSaveData);
        // The next run reads what was saved without a word.
        Engine::LogCapture next;
        w.account->LoadPlayerData();
        EXPECT_EQ(next.Count(Engine::LogKind::Error), 0);
    }
}

// Stored part indices outside the list would lock the player out (no part opens, every run): they
// are reported, brought into range and saved, whether the list existed when the record was read
// (a later load) or not (the account wakes before the manager).
TEST(PlayerAccount, StoredPartIndicesOutsideTheListAreBroughtIntoRangeAndSaved)
{
    struct Case
    {
        int current, unlocked, expectedCurrent, expectedUnlocked;
    };
    // A negative index becomes 0. Past the end the two differ: the current index wraps around the
    // 8 parts, so 999 gives 7 and 8 gives 0, while the unlocked index stops at the last part, 7.
    const Case cases[] = {
        {-5, -5, 0, 0}, {INT_MIN, 3, 0, 3}, {999, 999, 999 % 8, 7}, {2, 999, 2, 7}, {8, 8, 0, 7},
    };
    for (bool laterLoad : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.current) + ", " + std::to_string(c.unlocked) +
                         (laterLoad ? ", later load" : ", first load"));
            const std::string text = "{\"currentPartIndex\":" + std::to_string(c.current) +
                                     ",\"currentUnlockedPartIndex\":" + std::to_string(c.unlocked) + "}";
            Engine::LogCapture log;
            ProgressionWorld w({{8}}, laterLoad ? std::string() : text);
            if (laterLoad)
            {
                // Here the manager and its part list already exist when the bad text is read,
                // unlike in the first load.
                w.store.SetString(PlayerAccount::kSaveKey, text);
                w.account->LoadPlayerData();
            }
            EXPECT_EQ(w.account->CurrentPartIndex(), c.expectedCurrent);
            EXPECT_EQ(w.account->CurrentUnlockedPartIndex(), c.expectedUnlocked);
            // Two bad indices, as in -5 and -5, still make a single error.
            EXPECT_EQ(log.Count(Engine::LogKind::Error), 1);
            EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "outside the 8 parts"));
            // Unlike the raise of a lagging unlocked index, this repair is in the store without
            // any save by the test.
            const PlayerSaveData saved = Engine::Json::Parse<PlayerSaveData>(w.Saved());
            EXPECT_EQ(saved.currentPartIndex, c.expectedCurrent);
            EXPECT_EQ(saved.currentUnlockedPartIndex, c.expectedUnlocked);
            EXPECT_NO_THROW(w.manager->GetPartData(w.account->CurrentPartIndex()));
        }
}

// A save the store refused is never reported as saved: the account answers false and still knows
// the part the store last took.
TEST(PlayerAccount, ASaveTheStoreRefusedIsNotReportedAsSaved)
{
    ProgressionWorld w({{8}}, R"({"currentPartIndex":3,"currentUnlockedPartIndex":3})");
    // The value is known as soon as the record has been loaded, before the test saves anything.
    EXPECT_EQ(w.account->SavedPartIndex(), 3);
    w.store.failStringWrites = true;
    Engine::LogCapture log;
    // Memory now holds 4 while the store keeps 3, the difference SavedPartIndex lets a caller see.
    w.account->SetCurrentPart(4);
    EXPECT_FALSE(w.account->SavePlayerData());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "The player record was not saved"));
    EXPECT_EQ(w.account->SavedPartIndex(), 3);
    w.store.failStringWrites = false;
    // The refused change was not rolled back, so simply saving again stores the 4.
    EXPECT_TRUE(w.account->SavePlayerData());
    EXPECT_EQ(w.account->SavedPartIndex(), 4);
}

} // namespace
