#pragma once
// The one record of the player's progress and settings, stored whole as JSON under "save".
// The nested records are values, so every record (built or read) has all four.

#include "game/progression/AirportSaveData.h"
#include "game/progression/FTUESaveData.h"
#include "game/progression/GameSkinsSaveData.h"
#include "game/progression/GameStoreSaveData.h"

struct PlayerSaveData
{
    int currentPartIndex = 0;
    int currentUnlockedPartIndex = 0;
    bool isGameSoundEnabled = true;
    bool isHapticEnabled = true;
    int playerCoins = 0;
    float playerGiftProgress = 0; // percent, 0 to 100
    bool isPlayerFirstGiftClaimed = false;
    Progression::GameStoreSaveData gameStoreSaveData;
    Progression::AirportSaveData airportSaveData;
    Progression::GameSkinsSaveData gameSkinsSaveData;
    Progression::FTUESaveData ftueSaveData;

    friend bool operator==(const PlayerSaveData&, const PlayerSaveData&) = default;

    template <class V> void Fields(V& v)
    {
        v("currentPartIndex", currentPartIndex);
        v("currentUnlockedPartIndex", currentUnlockedPartIndex);
        v("isGameSoundEnabled", isGameSoundEnabled);
        v("isHapticEnabled", isHapticEnabled);
        v("playerCoins", playerCoins);
        v("playerGiftProgress", playerGiftProgress);
        v("isPlayerFirstGiftClaimed", isPlayerFirstGiftClaimed);
        v("gameStoreSaveData", gameStoreSaveData);
        v("airportSaveData", airportSaveData);
        v("gameSkinsSaveData", gameSkinsSaveData);
        v("ftueSaveData", ftueSaveData);
    }
};
