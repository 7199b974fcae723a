#pragma once
// The game's single door to analytics: every game event is built here as a name with its
// parameters in a fixed order. The level events of a part's play and the store's events are built
// so far; each goes to the recorder (when one is set) and to an info line, until the analytics
// library takes them.

#include "engine/core/Component.h"
#include "game/services/AnalyticsEvent.h"

#include <string>

namespace Backend
{

class AnalyticsRecorder;

class AnalyticsManager : public Engine::Component
{
public:
    // Receives every event sent; must outlive this component. None: events are only logged.
    AnalyticsRecorder* recorder = nullptr;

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

    // One label of an act's content was requested or has completed. `actId` is sent as given (the
    // download process passes its act number plus 1); `loadingType` is "UI", "Audio", "Models" or
    // "Scenes"; `succeeded` and `currentPart` are taken and not sent.
    void SendActContentDownloadStarted(int actId, std::string loadingType, int downloadSize, int currentPart);
    void SendActContentDownloadCompleted(int actId, std::string loadingType, bool succeeded, int downloadSize,
                                         int currentPart, float msDownloadDuration);

    // Milliseconds of the scaled game clock since the last content-load event, rounded half to even;
    // 0 before the first.
    float GetTimeSinceLasGameLoadEvent() const;

private:
    void Send(AnalyticsEvent event);

    float lastLoadTime = -1; // scaled game clock at the last content-load event
};

} // namespace Backend
