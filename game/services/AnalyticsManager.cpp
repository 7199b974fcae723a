#include "game/services/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/services/AnalyticsRecorder.h"

namespace Backend
{

void AnalyticsManager::SendEventLevelStart(int partIndex)
{
    Engine::Log::Info("Level Start event: {0}", partIndex);
    Send({"levelStart", {{"scene", partIndex}}});
}

void AnalyticsManager::SendEventLevelWin(int partIndex)
{
    Engine::Log::Info("Level Win event: {0}", partIndex);
    Send({"levelWin", {{"scene", partIndex}}});
}

void AnalyticsManager::SendEventLevelChoice(int partId, int puzzleId, int choiceIndex)
{
    Engine::Log::Info("Level Choice event: Scene_{0}, Stage_{1}, Choice_{2}", partId, puzzleId, choiceIndex);
    Send({"levelChoice", {{"scene", partId}, {"stage", puzzleId}, {"choice", choiceIndex}}});
}

void AnalyticsManager::SendEventLevelFailed(int partId, int puzzleId, int choiceIndex, std::string choiceName)
{
    Engine::Log::Info("Level Lost event: Scene_{0}, Stage_{1}, Choice_{2}, Option_{3}", partId, puzzleId,
                      choiceIndex, choiceName);
    Send({"levelLost",
          {{"scene", partId},
           {"stage", puzzleId},
           {"choice", choiceIndex},
           {"option", std::move(choiceName)}}});
}

void AnalyticsManager::SendEventStoreHatPurchased(std::string itemName, int itemPrice)
{
    Engine::Log::Info("Store event: Hat Purchased");
    Send({"hatPurchased", {{"itemId", std::move(itemName)}, {"price", itemPrice}}});
}

void AnalyticsManager::SendEventStoreGlassesPurchased(std::string itemName, int itemPrice)
{
    Engine::Log::Info("Store event: Glasses Purchased");
    Send({"glassesPurchased", {{"itemId", std::move(itemName)}, {"price", itemPrice}}});
}

void AnalyticsManager::SendEventAirportItemPurchased(std::string itemName, int itemPrice)
{
    Engine::Log::Info("Store event: Airport Item Purchased");
    Send({"airportItemPurchased", {{"itemId", std::move(itemName)}, {"price", itemPrice}}});
}

void AnalyticsManager::SendEventColourSwapPurchased(std::string colorName)
{
    Engine::Log::Info("Store event: Color Swap Purchased");
    Send({"colorSwapPurchased", {{"itemId", std::move(colorName)}}});
}

void AnalyticsManager::Send(AnalyticsEvent event)
{
    // Stands where the analytics library's send will be: the line shows the event in a headless run.
    Engine::Log::Info("Analytics event sent: {0}", ToString(event));
    if (recorder) recorder->Record(std::move(event));
}

} // namespace Backend

TOKIS_COMPONENT(Backend::AnalyticsManager, "Backend.AnalyticsManager", 0);
