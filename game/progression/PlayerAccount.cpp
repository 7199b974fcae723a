/*
 * Keeps the player's record in memory and in the local store. Awake loads it; afterwards the
 * setters change playerSaveData and write the whole record back through SavePlayerData, except
 * SetCurrentPart and SetStoreItemState, which change memory only. The flag recordLoaded_ guards
 * that path: until a load has got past reading the store, nothing is written over the stored
 * record. The played and attempted marks bypass the record and live under store keys of their own.
 */
#include "game/progression/PlayerAccount.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Json.h"
#include "engine/platform/LocalStore.h"
#include "game/progression/PlayerSaveDataReader.h"
#include "game/progression/ProgressionManager.h"

#include <algorithm>
#include <fmt/format.h>

void PlayerAccount::Awake()
{
    LoadPlayerData();
    Engine::Log::Info("The current part is: {0}", playerSaveData.currentPartIndex);
    Engine::Log::Info("The current unlocked part is: {0}", playerSaveData.currentUnlockedPartIndex);
    // Set even when the store could not be read; recordLoaded_ is what tells whether the record
    // may be saved.
    finishedLoadingSaveData_ = true;
}

void PlayerAccount::LoadPlayerData()
{
    Engine::ILocalStore& store = Engine::LocalStore::Get();
    std::string text;
    try
    {
        // A first run parses the default text, so it takes the same path as a stored record.
        text = store.HasKey(kSaveKey) ? store.GetString(kSaveKey) : std::string(kLegacyDefaultText);
    }
    catch (const std::exception& e)
    {
        // Nothing was read, so nothing may be written over what the store still holds.
        Engine::Log::Error("The saved player record could not be read ({0}); play goes on with a new record, "
                           "which is not saved over the stored one",
                           e.what());
        playerSaveData = PlayerSaveData();
        recordLoaded_ = false;
        return;
    }
    PlayerSaveData loaded;
    try
    {
        // Two grades of failure: single bad members come back as a list and the rest is kept,
        // while text that fails as a whole throws JsonError.
        const std::vector<std::string> problems = PlayerSaveDataReader::Read(text, loaded);
        if (!problems.empty())
        {
            std::string listed;
            for (const std::string& problem : problems)
                listed += (listed.empty() ? "" : "; ") + problem;
            Engine::Log::Error(
                "The saved player record has members that cannot be read ({0}); they take their "
                "defaults, every other member is kept, and the whole text is kept under \"{1}\"",
                listed, KeepUnreadableText(text));
        }
    }
    catch (const Engine::Json::JsonError& e)
    {
        Engine::Log::Error(
            "The saved player record cannot be read ({0}); it is kept under \"{1}\" and play goes on "
            "with a new record",
            e.what(), KeepUnreadableText(text));
        // Drops whatever the failed read may have filled in already.
        loaded = PlayerSaveData();
    }
    playerSaveData = std::move(loaded);
    // Must come before SetGameSoundStatus below, whose save would otherwise be refused.
    recordLoaded_ = true;
    if (Progression::ProgressionManager* manager = progressionManager.Get())
        manager->BringSavedIndicesIntoRange();
    SetGameSoundStatus(playerSaveData.isGameSoundEnabled); // stores a first run's record at once
    // The unlocked part never lags behind the current one: with current 5 and unlocked 3, unlocked
    // becomes 5.
    if (playerSaveData.currentUnlockedPartIndex < playerSaveData.currentPartIndex)
        playerSaveData.currentUnlockedPartIndex = playerSaveData.currentPartIndex;
}

std::string PlayerAccount::KeepUnreadableText(const std::string& text)
{
    // Keep the player's text before the new record overwrites it. An earlier copy stays where it is,
    // and this text goes to the next free key, unless it is kept already.
    Engine::ILocalStore& store = Engine::LocalStore::Get();
    std::string key = kUnreadableSaveKey;
    try
    {
        // Stops at a free key or at one holding this same text. If the plain key and the one
        // ending in _2 hold other texts, this one goes under _3; a copy found under _2 ends the
        // search there and nothing is written.
        for (int n = 2; store.HasKey(key) && store.GetString(key) != text; ++n)
            key = fmt::format("{0}_{1}", kUnreadableSaveKey, n);
        if (!store.HasKey(key)) store.SetString(key, text);
    }
    catch (const std::exception& e)
    {
        // Callers put the result between quotation marks, so this text closes the first pair after
        // the key and leaves the second open for the caller's closing mark. The player's text then
        // survives at least in the log.
        return fmt::format("{0}\", but keeping it failed: {1}; it was \"{2}", key, e.what(), text);
    }
    return key;
}

bool PlayerAccount::SavePlayerData()
{
    if (!recordLoaded_)
    {
        // The live record is still the constructed one: writing it would replace the player's
        // stored record, which has not been read (the account has not woken, or its read failed).
        Engine::Log::Error("The player record was not saved: the stored one has not been read yet");
        return false;
    }
    std::string text;
    try
    {
        // The text is complete before the store is touched, so a record that cannot be written as
        // JSON leaves the stored one as it was.
        text = Engine::Json::ToText(playerSaveData);
    }
    catch (const Engine::Json::JsonError& e)
    {
        Engine::Log::Error("The player record was not saved: {0}", e.what());
        return false;
    }
    try
    {
        Engine::LocalStore::Get().SetString(kSaveKey, text);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("The player record was not saved: {0}", e.what());
        return false;
    }
    // Reached only after the store took the text, so a failed save leaves the previous index here.
    savedPartIndex_ = playerSaveData.currentPartIndex;
    return true;
}

Progression::StoreItemState* PlayerAccount::GetStoreItemState(const std::string& itemId)
{
    auto& states = playerSaveData.gameStoreSaveData.storeItemStates;
    auto it = std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.itemId == itemId; });
    // Points into the vector: adding a state can invalidate it, so don't hold it across
    // SetStoreItemState.
    return it == states.end() ? nullptr : &*it;
}

std::string PlayerAccount::PlayedPuzzleKey(int partID, int puzzleIndex)
{
    // The comma keeps pairs apart: part 1, puzzle 12 gives "playedPuzzle1,12" and part 11, puzzle
    // 2 gives "playedPuzzle11,2".
    return "playedPuzzle" + std::to_string(partID) + "," + std::to_string(puzzleIndex);
}

bool PlayerAccount::GetHasPlayerPlayedPart(const std::string& partID) const
{
    // The part id is itself the key, with no prefix; a missing key reads as 0, not played.
    return Engine::LocalStore::Get().GetInt(partID, 0) == 1;
}

bool PlayerAccount::GetHasPlayerAttemptedPuzzle(int partID, int puzzleIndex) const
{
    return Engine::LocalStore::Get().GetInt(PlayedPuzzleKey(partID, puzzleIndex), 0) == 1;
}

void PlayerAccount::SetHasPlayerPlayedPart(const std::string& partID)
{
    // Goes straight to the store, so it does not depend on recordLoaded_ and ResetPlayerData does
    // not clear it.
    Engine::LocalStore::Get().SetInt(partID, 1);
}

void PlayerAccount::SetHasPlayerAttemptedPuzzle(int partID, int puzzleIndex)
{
    Engine::LocalStore::Get().SetInt(PlayedPuzzleKey(partID, puzzleIndex), 1);
}

void PlayerAccount::SetGameSoundStatus(bool newStatus)
{
    playerSaveData.isGameSoundEnabled = newStatus;
    SavePlayerData();
}

void PlayerAccount::SetHapticStatus(bool enabled)
{
    playerSaveData.isHapticEnabled = enabled;
    SavePlayerData();
}

void PlayerAccount::SetHasVisitedMainMenu(bool completed)
{
    playerSaveData.ftueSaveData.hasVisitedMainMenu = completed;
    SavePlayerData();
}

void PlayerAccount::SaveStoreItemState(const std::string& itemId, bool itemUnlocked, bool itemPurchased)
{
    SetStoreItemState(itemId, itemUnlocked, itemPurchased);
    SavePlayerData();
}

// Overwrites both flags of an existing state or appends a new one, which keeps one state per item
// id. Nothing is stored until a later save, so several items can be changed and then saved once.
void PlayerAccount::SetStoreItemState(const std::string& itemId, bool itemUnlocked, bool itemPurchased)
{
    if (Progression::StoreItemState* state = GetStoreItemState(itemId))
    {
        state->isItemPurchased = itemPurchased;
        state->isItemUnlocked = itemUnlocked;
    }
    else
        playerSaveData.gameStoreSaveData.storeItemStates.emplace_back(itemId, itemUnlocked, itemPurchased);
}

void PlayerAccount::EquipAirportProp(const std::string& itemId, bool equiped)
{
    auto& ids = playerSaveData.airportSaveData.equipedObjectsIds;
    auto it = std::find(ids.begin(), ids.end(), itemId);
    if (equiped)
    {
        if (it != ids.end()) return; // already equipped: nothing at all happens
        ids.push_back(itemId);
    }
    else if (it != ids.end())
        ids.erase(it);
    SavePlayerData();
}

void PlayerAccount::EquipAirportColor(const std::string& itemId)
{
    playerSaveData.airportSaveData.equipedColorId = itemId;
    SavePlayerData();
}

void PlayerAccount::SaveCharacterInventory(TokisLabel label, const std::string& hatId,
                                           const std::string& glassesId)
{
    auto& entry = GetCharacterSkinInventorySaveData(label);
    // Both slots are replaced together, so a caller changing only the hat must pass the current
    // glasses id as well.
    entry.equipedHatId = hatId;
    entry.equipedGlassesId = glassesId;
    SavePlayerData();
}

void PlayerAccount::SetCurrentPart(int lvl)
{
    playerSaveData.currentPartIndex = lvl;
    // The unlocked part only rises here. With unlocked at 5, going to part 3 leaves it at 5, and
    // going to part 6 raises it to 6. The caller has to save.
    if (lvl >= playerSaveData.currentUnlockedPartIndex) playerSaveData.currentUnlockedPartIndex = lvl;
}

void PlayerAccount::ResetPlayerData()
{
    Progression::ProgressionManager* manager = progressionManager.Get();
    if (!manager)
    {
        Engine::Log::Error(
            "PlayerAccount.ResetPlayerData: no progression manager; the record is left as it is");
        return;
    }
    int first = manager->GetFirstPartData().index;
    // Written directly because SetCurrentPart would not lower the unlocked part. Only these two
    // indices go back; store items, worn skins and settings stay.
    playerSaveData.currentPartIndex = first;
    playerSaveData.currentUnlockedPartIndex = first;
    SavePlayerData();
}

TOKIS_COMPONENT(PlayerAccount, "PlayerAccount", 0);
