/*
 * Turns each game event into a name and an ordered dictionary and sends it to all analytics
 * services. Most events write a log line, fill a Parameters object and pass it to Send, which
 * calls the library, then copies the event to the recorder if one is set. The ad event goes to the
 * library by a separate call, and menu visits stop at the log. Content-load events also share
 * `lastLoadTime`, read before a send and renewed after it. `spare_` carries one dictionary from
 * event to event to save allocations.
 */
#include "game/services/AnalyticsManager.h"

#include "analytics/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "game/core/CompiledLog.h"
#include "game/services/AnalyticsRecorder.h"

#include <cmath>
#include <cstdint>
#include <fmt/compile.h>
#include <stdexcept>

namespace Backend
{

namespace Analytics = Norvale::Analytics;

namespace
{
// The recorder's copy of a sent event: the same names in order, each value of the same type.
AnalyticsEvent Recorded(std::string name, const Analytics::AnalyticsParameters& parameters)
{
    // `name` is moved into the event, and the values are copied, so the record stays valid when
    // the dictionary is filled again for a later event.
    AnalyticsEvent event{std::move(name), {}};
    event.parameters.reserve(parameters.size());
    for (const auto& [key, value] : parameters)
    {
        // The three types tried here are those AnalyticsValue can hold; a value of another type
        // throws instead of being recorded wrongly.
        if (const std::int32_t* i = std::get_if<std::int32_t>(&value))
            event.parameters.push_back({key, *i});
        else if (const float* f = std::get_if<float>(&value))
            event.parameters.push_back({key, *f});
        else if (const std::string* text = std::get_if<std::string>(&value))
            event.parameters.push_back({key, *text});
        else
            throw std::logic_error("AnalyticsManager: parameter '" + key +
                                   "' has a type no game event sends");
    }
    return event;
}
} // namespace

// Asking about another part gives 0 and leaves the stored counts alone. For the current part, a
// puzzle not seen before gets an entry of 0.
int AnalyticsManager::PartRetries::GetPuzzleRetries(int _partId, int _puzzleId)
{
    if (_partId != partId) return 0;
    return puzzleRetriesDictionary.try_emplace(_puzzleId, 0).first->second;
}

// Counts belong to one part at a time. The first retry in another part drops the old counts and
// makes that part current: after two retries in part 2, one in part 3 leaves a single count of 1.
void AnalyticsManager::PartRetries::AddRetry(int _partId, int _puzzleId)
{
    if (_partId != partId)
    {
        puzzleRetriesDictionary = {};
        partId = _partId;
    }
    // try_emplace inserts 0 only when the puzzle has no entry, so an existing count is kept and
    // then raised.
    ++puzzleRetriesDictionary.try_emplace(_puzzleId, 0).first->second;
}

void AnalyticsManager::SendEventLevelStart(int partIndex)
{
    Utility::LogCompiled(Engine::LogKind::Info, FMT_COMPILE("Level Start event: {0}"), partIndex);
    Send("levelStart", Parameters(spare_, 1)("scene", partIndex));
}

void AnalyticsManager::SendEventLevelWin(int partIndex)
{
    Utility::LogCompiled(Engine::LogKind::Info, FMT_COMPILE("Level Win event: {0}"), partIndex);
    Send("levelWin", Parameters(spare_, 1)("scene", partIndex));
}

void AnalyticsManager::SendEventLevelChoice(int partId, int puzzleId, int choiceIndex)
{
    Utility::LogCompiled(Engine::LogKind::Info,
                         FMT_COMPILE("Level Choice event: Scene_{0}, Stage_{1}, Choice_{2}"), partId,
                         puzzleId, choiceIndex);
    // Each call in the chain adds one parameter and returns the same object, so the written order
    // is the order sent.
    Send("levelChoice", Parameters(spare_, 3)("scene", partId)("stage", puzzleId)("choice", choiceIndex));
}

void AnalyticsManager::SendEventLevelFailed(int partId, int puzzleId, int choiceIndex, std::string choiceName)
{
    // Logged before the send because `choiceName` is moved into the parameters below.
    Utility::LogCompiled(Engine::LogKind::Info,
                         FMT_COMPILE("Level Lost event: Scene_{0}, Stage_{1}, Choice_{2}, Option_{3}"),
                         partId, puzzleId, choiceIndex, choiceName);
    Send("levelLost", Parameters(spare_, 4)("scene", partId)("stage", puzzleId)("choice", choiceIndex)(
                          "option", std::move(choiceName)));
}

void AnalyticsManager::SendEventStoreHatPurchased(std::string itemName, int itemPrice)
{
    Engine::Log::Info("Store event: Hat Purchased");
    Send("hatPurchased", Parameters(spare_, 2)("itemId", std::move(itemName))("price", itemPrice));
}

void AnalyticsManager::SendEventStoreGlassesPurchased(std::string itemName, int itemPrice)
{
    Engine::Log::Info("Store event: Glasses Purchased");
    Send("glassesPurchased", Parameters(spare_, 2)("itemId", std::move(itemName))("price", itemPrice));
}

void AnalyticsManager::SendEventAirportItemPurchased(std::string itemName, int itemPrice)
{
    Engine::Log::Info("Store event: Airport Item Purchased");
    Send("airportItemPurchased", Parameters(spare_, 2)("itemId", std::move(itemName))("price", itemPrice));
}

void AnalyticsManager::SendEventColourSwapPurchased(std::string colorName)
{
    Engine::Log::Info("Store event: Color Swap Purchased");
    Send("colorSwapPurchased", Parameters(spare_, 1)("itemId", std::move(colorName)));
}

void AnalyticsManager::SendActContentDownloadStarted(int actId, std::string loadingType, int downloadSize,
                                                     int /*currentPart*/)
{
    // The literal 0 makes the duration an int in AnalyticsValue, while the completed event passes
    // a float.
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
    // Measured once, before `lastLoadTime` changes, so the log line and the sent parameter carry
    // the same interval.
    const float since = GetTimeSinceLasGameLoadEvent();
    Utility::LogCompiled(Engine::LogKind::Info,
                         FMT_COMPILE("Act content load {0} event: Act{1} {2} \n{3} since last load event"),
                         phaseText, actId, loadingType, since);
    Parameters parameters(spare_, 4);
    parameters("loadType", LoadTypeText(actId, loadingType, phase))("downloadSize", downloadSize)(
        "msSinceLastLoadEvent", since);
    // visit passes the duration on with the type it holds, so an int is added as an int and a
    // float as a float.
    std::visit([&](auto& duration) { parameters("loadDuration", std::move(duration)); }, loadDuration);
    Send("gameLoadEvent", parameters);
    // Renewed after the send, so the next load event measures from this one. Both started and
    // completed events do this.
    lastLoadTime = Now();
}

std::string AnalyticsManager::LoadTypeText(int actId, std::string_view loadingType, std::string_view phase)
{
    std::string text = "Act";
    text += std::to_string(actId);
    text += loadingType;
    text += '_';
    text += phase;
    return text;
}

void AnalyticsManager::SendAdDisplayedEvent(std::string adType)
{
    // The recorder comes first here because `adType` is moved into the library call below. This
    // event bypasses Send, so it has to record its own copy.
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
    // Any negative time counts as no earlier event, not just the initial -1.
    if (lastLoadTime < 0) return 0;
    // nearbyint rounds in the default mode: to nearest, ties to even.
    return static_cast<float>(std::nearbyint((Now() - lastLoadTime) * 1000.0));
}

AnalyticsManager::Parameters::Parameters(Analytics::ParametersPtr& spare, std::size_t count)
{
    // The dictionary of the event before is taken again when nothing else kept it (a Firebase
    // event still queued keeps its own).
    if (spare && spare.use_count() == 1)
    {
        // The move leaves `spare` empty while this event is being built, so an event begun before
        // this one is sent gets a dictionary of its own.
        entries = std::move(spare);
        entries->clear();
    }
    else
        entries = std::make_shared<Analytics::AnalyticsParameters>();
    // `count` only reserves room; adding more parameters than that still works.
    entries->reserve(count);
}

void AnalyticsManager::Send(const char* name, const Parameters& parameters)
{
    // Built straight into the library's dictionary; the recorder's copy is made only when asked for.
    const std::string eventName = name;
    // The library gets the shared pointer itself, so whatever it keeps raises the use count and
    // stops the dictionary from being filled again.
    Analytics::AnalyticsManager::SendAnalyticEvent(eventName, parameters.entries,
                                                   Analytics::AnalyticsServices::All);
    if (recorder) recorder->Record(Recorded(eventName, *parameters.entries));
    // The caller's Parameters still owns the dictionary at this point. Once that is destroyed,
    // `spare_` is the only owner left unless the library kept a reference.
    spare_ = parameters.entries;
}

} // namespace Backend

// The component is registered under the name "Backend.AnalyticsManager".
TOKIS_COMPONENT(Backend::AnalyticsManager, "Backend.AnalyticsManager", 0);
