#include "game/services/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "game/services/AnalyticsRecorder.h"

#include <cmath>
#include <fmt/format.h>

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

float AnalyticsManager::GetTimeSinceLasGameLoadEvent() const
{
    if (lastLoadTime < 0) return 0;
    double ms = (world().clock().time() - static_cast<double>(lastLoadTime)) * 1000.0;
    // The default rounding sends a tie to the even one; + 0 turns a negative zero into zero.
    return static_cast<float>(std::nearbyint(ms)) + 0.0f;
}

void AnalyticsManager::SendActContentDownloadStarted(int actId, std::string loadingType, int downloadSize,
                                                     int /*currentPart*/)
{
    float sinceLast = GetTimeSinceLasGameLoadEvent();
    Engine::Log::Info("Act content load started event: Act{0} {1} \n{2} since last load event", actId,
                      loadingType, sinceLast);
    Send({"gameLoadEvent",
          {{"loadType", fmt::format("Act{0}{1}_Started", actId, loadingType)},
           {"downloadSize", downloadSize},
           {"msSinceLastLoadEvent", sinceLast},
           {"loadDuration", 0}}});
    lastLoadTime = static_cast<float>(world().clock().time());
}

void AnalyticsManager::SendActContentDownloadCompleted(int actId, std::string loadingType, bool /*succeeded*/,
                                                       int downloadSize, int /*currentPart*/,
                                                       float msDownloadDuration)
{
    float sinceLast = GetTimeSinceLasGameLoadEvent();
    Engine::Log::Info("Act content load completed event: Act{0} {1} \n{2} since last load event", actId,
                      loadingType, sinceLast);
    Send({"gameLoadEvent",
          {{"loadType", fmt::format("Act{0}{1}_Completed", actId, loadingType)},
           {"downloadSize", downloadSize},
           {"msSinceLastLoadEvent", sinceLast},
           {"loadDuration", msDownloadDuration}}});
    lastLoadTime = static_cast<float>(world().clock().time());
}

void AnalyticsManager::Send(AnalyticsEvent event)
{
    // Stands where the analytics library's send will be: the line shows the event in a headless run.
    Engine::Log::Info("Analytics event sent: {0}", ToString(event));
    if (recorder) recorder->Record(std::move(event));
}

} // namespace Backend

TOKIS_COMPONENT(Backend::AnalyticsManager, "Backend.AnalyticsManager", 0);
