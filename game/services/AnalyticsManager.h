#pragma once
// The game's single door to analytics: every game event is built here as a name with its
// parameters in a fixed order and handed to the analytics library for every service. When a
// recorder is set it also receives a copy of each event, for tests and tools.

#include "analytics/AnalyticsParameters.h"
#include "engine/core/Component.h"
#include "game/services/AnalyticsEvent.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Backend
{

class AnalyticsRecorder;

class AnalyticsManager : public Engine::Component
{
public:
    // A retry counter for the puzzles of one part; no event sends it.
    class PartRetries
    {
    public:
        int partId = -1;
        std::unordered_map<int, int> puzzleRetriesDictionary;

        int GetPuzzleRetries(int _partId, int _puzzleId);
        void AddRetry(int _partId, int _puzzleId);
        void Reset() { puzzleRetriesDictionary = {}; }
    };

    // Receives a copy of every event sent; must outlive this component. None by default.
    AnalyticsRecorder* recorder = nullptr;
    // The scaled game clock at the last content-load event; -1 until the first.
    double lastLoadTime = -1;

    // A part started at its first puzzle; `partIndex` is the part number from 1.
    void SendEventLevelStart(int partIndex);
    void SendEventLevelWin(int partIndex);
    // A correct pick: part number from 1, the puzzle number over the game, the picked option's index.
    void SendEventLevelChoice(int partId, int puzzleId, int choiceIndex);
    // A wrong pick, with the picked option's name.
    void SendEventLevelFailed(int partId, int puzzleId, int choiceIndex, std::string choiceName);

    // Store acquisitions: bought with coins (its price) or granted (price 0); a colour has no price.
    void SendEventStoreHatPurchased(std::string itemName, int itemPrice);
    void SendEventStoreGlassesPurchased(std::string itemName, int itemPrice);
    void SendEventAirportItemPurchased(std::string itemName, int itemPrice);
    void SendEventColourSwapPurchased(std::string colorName);

    // One label of an act's content: its download requested, then completed. `actId` is sent as
    // given; `loadingType` is "UI", "Audio", "Models" or "Scenes"; `downloadSize` the bytes already
    // downloaded when the load was requested. `currentPart` and `succeeded` are not sent.
    void SendActContentDownloadStarted(int actId, std::string loadingType, int downloadSize, int currentPart);
    void SendActContentDownloadCompleted(int actId, std::string loadingType, bool succeeded, int downloadSize,
                                         int currentPart, float msDownloadDuration);

    // The mediation SDK showed an ad: "Banner", "Interstitial" or "Rewarded".
    void SendAdDisplayedEvent(std::string adType);

    // Menu visits are only logged.
    void SendEvenMainMenuEntered();
    void SendEventMainMenuPlay();
    void SendEventMainMenuLevelSelection();

    // Milliseconds of scaled game time since the last content-load event (0 before the first),
    // rounded to the nearest whole number, ties to even.
    float GetTimeSinceLasGameLoadEvent() const;

    // The content-load event's "loadType": "Act{actId}{loadingType}_{phase}", e.g. "Act3UI_Started".
    static std::string LoadTypeText(int actId, std::string_view loadingType, std::string_view phase);

private:
    // An event's parameters as the analytics library takes them, added in the event's order.
    struct Parameters
    {
        // Into `spare` when it is the only owner of it, else a new dictionary.
        Parameters(Norvale::Analytics::ParametersPtr& spare, std::size_t count);
        Parameters& operator()(std::string name, Sdk::Value value)
        {
            entries->Add(std::move(name), std::move(value));
            return *this;
        }
        Norvale::Analytics::ParametersPtr entries;
    };

    // "loadDuration" is an integer 0 in a started event, the caller's float in a completed one.
    void SendGameLoadEvent(const char* phaseText, const char* phase, int actId,
                           const std::string& loadingType, int downloadSize, AnalyticsValue loadDuration);
    void Send(const char* name, const Parameters& parameters);
    double Now() const;

    // The last event's dictionary, for the next event to fill again when no one kept it.
    Norvale::Analytics::ParametersPtr spare_;
};

} // namespace Backend
