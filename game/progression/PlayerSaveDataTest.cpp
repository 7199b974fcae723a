/*
 * Pins the JSON text of the player's save record and checks that reading it back gives an equal
 * record. Records are built in memory, written with `ToText` and read again with `Parse`, mostly
 * without touching any store. The cases cover defaults, absent and unknown members, a number JSON
 * cannot hold, and ids that need escaping. The last test covers the skins lookup, which adds an
 * entry the first time a character is asked for.
 */
#include "game/progression/PlayerSaveData.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Compared character for character, so member order, the lack of spaces and the `0.0` form of the
// float are all part of the expected format.
constexpr const char* kDefaultText =
    R"({"currentPartIndex":0,"currentUnlockedPartIndex":0,"isGameSoundEnabled":true,"isHapticEnabled":true,)"
    R"("playerCoins":0,"playerGiftProgress":0.0,"isPlayerFirstGiftClaimed":false,)"
    R"("gameStoreSaveData":{"storeItemStates":[]},)"
    R"("airportSaveData":{"equipedObjectsIds":[],"equipedColorId":"none"},)"
    R"("gameSkinsSaveData":{"charactersInventories":[]},"ftueSaveData":{"hasVisitedMainMenu":false}})";

TEST(PlayerSaveData, DefaultRecordIsWrittenAsTheElevenMembersInOrder)
{
    EXPECT_EQ(Engine::Json::ToText(PlayerSaveData()), kDefaultText);
}

TEST(PlayerSaveData, LegacyDefaultTextReadsAsTheAllDefaultRecord)
{
    // `currentPart` is not a member of the record, so nothing is read from it and each member
    // keeps its default.
    EXPECT_EQ(Engine::Json::Parse<PlayerSaveData>(R"({ "currentPart" : 0 })"), PlayerSaveData());
}

TEST(PlayerSaveData, AFilledRecordRoundTrips)
{
    PlayerSaveData r;
    r.currentPartIndex = 7;
    r.currentUnlockedPartIndex = 9;
    r.isHapticEnabled = false;
    // A negative balance has to survive as it is; reading must not clamp it to 0.
    r.playerCoins = -12;
    r.playerGiftProgress = 33.3f;
    r.gameStoreSaveData.storeItemStates.emplace_back("hat_red", true, false);
    r.airportSaveData.equipedObjectsIds = {"plane", "tower"};
    r.airportSaveData.equipedColorId = "sunset";
    // The lookup creates quibb's entry and returns a reference to it, so the assignment lands in
    // the record. The quotes in the id must be escaped in the text.
    r.gameSkinsSaveData.GetCharacterInventorySaveData(TokisLabel::quibb).equipedHatId = "cap \"blue\"";
    r.ftueSaveData.hasVisitedMainMenu = true;
    std::string text = Engine::Json::ToText(r);
    // The character is stored as its number, 3 for quibb, so renumbering the labels would change
    // the meaning of existing saves.
    EXPECT_NE(text.find(R"("tokisLabel":3)"), std::string::npos);
    EXPECT_EQ(Engine::Json::Parse<PlayerSaveData>(text), r);
}

TEST(PlayerSaveData, MissingNestedRecordsKeepTheirDefaultsAndExtraMembersAreDropped)
{
    // Three cases in one text: an unknown member, a nested record that is present but empty, and
    // nested records that are absent.
    auto r =
        Engine::Json::Parse<PlayerSaveData>(R"({"currentPart":4,"playerCoins":50,"gameStoreSaveData":{}})");
    EXPECT_EQ(r.playerCoins, 50);
    EXPECT_TRUE(r.airportSaveData.equipedObjectsIds.empty());
    EXPECT_EQ(r.airportSaveData.equipedColorId, "none");
    EXPECT_TRUE(r.gameStoreSaveData.storeItemStates.empty());
    // The closing quote in the search text matters: without it `currentPartIndex` would match as
    // well.
    EXPECT_EQ(Engine::Json::ToText(r).find("currentPart\""), std::string::npos);
}

TEST(PlayerSaveData, ANonFiniteGiftProgressIsWrittenAsZeroWithAnError)
{
    // Must exist before `ToText` runs, since the error is logged during writing.
    Engine::LogCapture log;
    PlayerSaveData r;
    // JSON has no NaN, so the writer has to put a number in its place.
    r.playerGiftProgress = std::nanf("");
    std::string text = Engine::Json::ToText(r);
    EXPECT_NE(text.find(R"("playerGiftProgress":0.0)"), std::string::npos);
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 1);
}

// Saves are written straight to text; the text must stay what the built document printed.
TEST(PlayerSaveData, EveryProfileIsWrittenAsItsDocumentPrints)
{
    // Starts from a default record and applies one change, so each profile below states only what
    // differs.
    auto profile = [](auto change)
    {
        PlayerSaveData r;
        change(r);
        return r;
    };
    const PlayerSaveData profiles[] = {
        PlayerSaveData(),
        profile(
            [](PlayerSaveData& r)
            {
                r.currentPartIndex = 5;
                r.currentUnlockedPartIndex = 6;
                r.playerCoins = 1234;
                r.playerGiftProgress = 33.3f;
            }),
        profile(
            [](PlayerSaveData& r)
            {
                r.isGameSoundEnabled = false;
                r.isHapticEnabled = false;
                // The lowest int, written as a subtraction because 2147483648 does not fit an int
                // literal.
                r.playerCoins = -2147483647 - 1;
                r.playerGiftProgress = 100.0f;
                r.isPlayerFirstGiftClaimed = true;
                r.ftueSaveData.hasVisitedMainMenu = true;
            }),
        profile(
            [](PlayerSaveData& r)
            {
                // The remainders by 2 and 3 give all four pairs of flags: item 0 has both, 1
                // neither, 2 only the first, 3 only the second.
                for (int i = 0; i < 40; ++i)
                    r.gameStoreSaveData.storeItemStates.emplace_back("item_" + std::to_string(i), i % 2 == 0,
                                                                     i % 3 == 0);
                r.airportSaveData.equipedObjectsIds = {"plane", "tower", "windsock"};
                r.airportSaveData.equipedColorId = "sunset";
                for (TokisLabel label :
                     {TokisLabel::pockle, TokisLabel::wendle, TokisLabel::quibb, TokisLabel::farro})
                {
                    auto& inventory = r.gameSkinsSaveData.GetCharacterInventorySaveData(label);
                    inventory.equipedHatId = "hat_" + std::to_string(static_cast<int>(label));
                    // An empty string set on purpose must come back as an empty string.
                    inventory.equipedGlassesId = label == TokisLabel::quibb ? "" : "round";
                }
            }),
        profile(
            [](PlayerSaveData& r)
            {
                // Ids a person or a catalogue could write: quotes, back slashes, control and non-ASCII text.
                r.gameStoreSaveData.storeItemStates.emplace_back("caf\xc3\xa9 \"noir\"", true, true);
                // A tab, a back slash and an empty id, each of which must stay a separate list
                // element.
                r.airportSaveData.equipedObjectsIds = {"tab\there", "back\\slash", ""};
                // A three-byte UTF-8 character followed by the control character 1, which JSON
                // allows only in escaped form.
                r.airportSaveData.equipedColorId = "\xe2\x82\xac\x01";
                // Six fixed decimals would print this as zero, and the equality check after
                // parsing would then fail.
                r.playerGiftProgress = 1e-7f;
            }),
    };
    for (const PlayerSaveData& r : profiles)
    {
        // The slower route, through a document tree, serves as the reference for the direct
        // writer.
        const std::string document = Engine::Json::Detail::Dump(Engine::Json::ToJson(r));
        const std::string text = Engine::Json::ToText(r);
        EXPECT_EQ(text, document);
        EXPECT_EQ(Engine::Json::Parse<PlayerSaveData>(text), r);
    }
}

TEST(GameSkinsSaveData, LookupAppendsOncePerCharacter)
{
    Progression::GameSkinsSaveData skins;
    skins.GetCharacterInventorySaveData(TokisLabel::pockle).equipedHatId = "hat";
    // A second lookup must find the entry changed above; a fresh one would have an empty hat id.
    EXPECT_EQ(skins.GetCharacterInventorySaveData(TokisLabel::pockle).equipedHatId, "hat");
    EXPECT_EQ(skins.charactersInventories.size(), 1u);
    // Called only for its side effect: asking for an unknown character appends an entry.
    skins.GetCharacterInventorySaveData(TokisLabel::farro);
    ASSERT_EQ(skins.charactersInventories.size(), 2u);
    // Entries stand in the order they were first asked for, so farro, number 4, sits at position
    // 1.
    EXPECT_EQ(skins.charactersInventories[1].tokisLabel, 4);
    EXPECT_EQ(skins.charactersInventories[1].equipedHatId, "");
}

} // namespace
