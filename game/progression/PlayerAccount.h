#pragma once
// Owns the player save record: loads it when it wakes, offers an accessor or setter for each piece,
// and writes the whole record back under "save". Also owns the part-played and puzzle-attempted
// flags, separate integer keys beside the record.

#include "engine/core/Component.h"
#include "game/progression/PlayerSaveData.h"

#include <optional>
#include <string>
#include <vector>

namespace Progression
{
class ProgressionManager;
}

class PlayerAccount : public Engine::Component
{
public:
    static constexpr const char* kSaveKey = "save";
    // Where an unreadable "save" text is kept, so no progress is lost to a damaged record; later
    // unreadable texts go to "save_unreadable_2", "save_unreadable_3", ...
    static constexpr const char* kUnreadableSaveKey = "save_unreadable";
    static constexpr const char* kLegacyDefaultText = "{ \"currentPart\" : 0 }";

    Engine::Handle<Progression::ProgressionManager> progressionManager;
    PlayerSaveData playerSaveData;

    template <class I> void InjectFields(I& in) { in.Required("progressionManager", progressionManager); }
    void Awake() override;

    bool IsGameSoundEnabled() const { return playerSaveData.isGameSoundEnabled; }
    bool IsHapticEnabled() const { return playerSaveData.isHapticEnabled; }
    int CurrentPartIndex() const { return playerSaveData.currentPartIndex; }
    int CurrentUnlockedPartIndex() const { return playerSaveData.currentUnlockedPartIndex; }
    int PlayerCoins() const { return playerSaveData.playerCoins; }
    float PlayerGiftProgress() const { return playerSaveData.playerGiftProgress; }
    bool IsPlayerFirstGiftClaimed() const { return playerSaveData.isPlayerFirstGiftClaimed; }
    bool FinishedLoadingSaveData() const { return finishedLoadingSaveData_; }
    // The account when it is alive and has read the record, else null: for those that wait on it.
    static PlayerAccount* IfLoaded(const Engine::Handle<PlayerAccount>& account)
    {
        PlayerAccount* a = account.Get();
        return a && a->FinishedLoadingSaveData() ? a : nullptr;
    }
    bool GetHasVisitedMainMenu() const { return playerSaveData.ftueSaveData.hasVisitedMainMenu; }
    // The record's own list: a caller that changes it changes the record.
    std::vector<std::string>& GetAirportEquipedItems()
    {
        return playerSaveData.airportSaveData.equipedObjectsIds;
    }
    const std::string& GetAirportEquipedColor() const
    {
        return playerSaveData.airportSaveData.equipedColorId;
    }
    // The state saved for an item id, or null.
    Progression::StoreItemState* GetStoreItemState(const std::string& itemId);
    Progression::CharacterSkinInventorySaveData& GetCharacterSkinInventorySaveData(TokisLabel label)
    {
        return playerSaveData.gameSkinsSaveData.GetCharacterInventorySaveData(label);
    }
    bool GetHasPlayerPlayedPart(const std::string& partID) const;
    bool GetHasPlayerAttemptedPuzzle(int partID, int puzzleIndex) const;
    static std::string PlayedPuzzleKey(int partID, int puzzleIndex);

    void SetGameSoundStatus(bool newStatus);
    void SetHapticStatus(bool enabled);
    void SetHasVisitedMainMenu(bool completed);
    // Updates the item's state in place, or appends one; saves.
    void SaveStoreItemState(const std::string& itemId, bool itemUnlocked, bool itemPurchased);
    // The same change without the save, for a caller that stores it together with other changes.
    void SetStoreItemState(const std::string& itemId, bool itemUnlocked, bool itemPurchased);
    void EquipAirportProp(const std::string& itemId, bool equiped);
    void EquipAirportColor(const std::string& itemId);
    // Records what a character wears (empty ids for none); saves.
    void SaveCharacterInventory(TokisLabel label, const std::string& hatId, const std::string& glassesId);
    void SetPlayerCoins(int coins) { playerSaveData.playerCoins = coins; }
    void SetPlayerGiftProgress(float progress) { playerSaveData.playerGiftProgress = progress; }
    void SetIsPlayerFirstGiftClaimed(bool isClaimed) { playerSaveData.isPlayerFirstGiftClaimed = isClaimed; }
    void SetCurrentPart(int lvl);
    void SetCurrentUnlockedPart(int lvl) { playerSaveData.currentUnlockedPartIndex = lvl; }
    void ResetPlayerData();
    void SetHasPlayerPlayedPart(const std::string& partID);
    void SetHasPlayerAttemptedPuzzle(int partID, int puzzleIndex);

    // Writes the whole record under "save"; refused (logged) until a record has been read, so
    // the constructed one never replaces a stored record. True once the store has taken it.
    bool SavePlayerData();
    // A stored text that is not JSON, or a member of it that cannot be read, is logged and kept
    // aside whole (see kUnreadableSaveKey); unreadable members take their defaults.
    void LoadPlayerData();
    // The current part index of the record the store last took, if it took one this run.
    std::optional<int> SavedPartIndex() const { return savedPartIndex_; }

private:
    // Keeps `text` under the first free unreadable-save key, or answers where it already is.
    std::string KeepUnreadableText(const std::string& text);

    std::optional<int> savedPartIndex_;
    bool finishedLoadingSaveData_ = false;
    bool recordLoaded_ = false; // a record was read (or made anew for an unreadable one): saves may go
};
