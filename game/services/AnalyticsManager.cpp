#include "game/services/AnalyticsManager.h"

#include "analytics/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "game/services/AnalyticsRecorder.h"

#include <cmath>

namespace Backend
{

namespace Analytics = Norvale::Analytics;

int AnalyticsManager::PartRetries::GetPuzzleRetries(int _partId, int _puzzleId)
{
    if (_partId != partId) return 0;
    return puzzleRetriesDictionary.try_emplace(_puzzleId, 0).first->second;
}

void AnalyticsManager::PartRetries::AddRetry(int _partId, int _puzzleId)
{
    if (_partId != partId)
    {
        puzzleRetriesDictionary = {};
        partId = _partId;
    }
    ++puzzleRetriesDictionary.try_emplace(_puzzleId, 0).first->second;
}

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

void AnalyticsManager::SendActContentDownloadStarted(int actId, std::string loadingType, int downloadSize,
                                                     int /*currentPart*/)
{
    SendGameLoadEvent("started", "Started", actId, loadingType, downloadSize, 0);
}

void AnalyticsManager::SendActContentDownloadCompleted(int actId, std::string loadingType, bool /*succeeded*/,
                                                       int downloadSize, int /*currentPart*/,
                                                       float msDownloadDuration)
{
    SendGameLoadEvent("completed", "Completed", actId, loadingType, downloadSize, msDownloadDuration);
}

void AnalyticsManager::SendGameLoadEvent(const char* phaseText, const char* phase, int actId,
                                         const std::string& loadingType, int downloadSize,
                                         AnalyticsValue loadDuration)
{
    const float since = GetTimeSinceLasGameLoadEvent();
    Engine::Log::Info("Act content load {0} event: Act{1} {2} \n{3} since last load event", phaseText, actId,
                      loadingType, since);
    Send({"gameLoadEvent",
          {{"loadType", Engine::Log::Format("Act{0}{1}_{2}", actId, loadingType, phase)},
           {"downloadSize", downloadSize},
           {"msSinceLastLoadEvent", since},
           {"loadDuration", std::move(loadDuration)}}});
    lastLoadTime = Now();
}

void AnalyticsManager::SendAdDisplayedEvent(std::string adType)
{
    if (recorder) recorder->Record({"adEvent", {{"adType", adType}}});
    // The one-parameter form: "adType" is also the event's important parameter.
    Analytics::AnalyticsManager::SendAnalyticEvent("adEvent", "adType", std::move(adType),
                                                   Analytics::AnalyticsServices::All);
}

void AnalyticsManager::SendEvenMainMenuEntered()
{
    Engine::Log::Info("MainMenu event: entered");
}

void AnalyticsManager::SendEventMainMenuPlay()
{
    Engine::Log::Info("MainMenu event: Play");
}

void AnalyticsManager::SendEventMainMenuLevelSelection()
{
    Engine::Log::Info("MainMenu event: Level Selection");
}

double AnalyticsManager::Now() const
{
    return world().clock().time();
}

float AnalyticsManager::GetTimeSinceLasGameLoadEvent() const
{
    if (lastLoadTime < 0) return 0;
    // nearbyint rounds in the default mode: to nearest, ties to even.
    return static_cast<float>(std::nearbyint((Now() - lastLoadTime) * 1000.0));
}

void AnalyticsManager::Send(AnalyticsEvent event)
{
    auto parameters = std::make_shared<Norvale::Analytics::AnalyticsParameters>();
    parameters->reserve(event.parameters.size());
    for (const AnalyticsParameter& p : event.parameters)
        std::visit([&](const auto& v) { parameters->Add(p.name, v); }, p.value);
    Analytics::AnalyticsManager::SendAnalyticEvent(event.name, parameters, Analytics::AnalyticsServices::All);
    if (recorder) recorder->Record(std::move(event));
}

} // namespace Backend

TOKIS_COMPONENT(Backend::AnalyticsManager, "Backend.AnalyticsManager", 0);
