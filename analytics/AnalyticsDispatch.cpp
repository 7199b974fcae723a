// The static sends of AnalyticsManager: one event to DeltaDNA, Firebase and Facebook in turn.

#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsManagerState.h"
#include "engine/core/Log.h"
#include "sdk/deltadna/DDNA.h"
#include "sdk/facebook/FB.h"
#include "sdk/firebase/FirebaseAnalytics.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace Norvale::Analytics
{

namespace
{
Detail::AnalyticsManagerState& S()
{
    return Detail::ManagerState();
}

// An empty name counts as blank too, since there is no character to fail the test. The characters
// are taken as unsigned because isspace is undefined for negative values.
bool IsBlank(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Without settings the build counts as a release build, so the extra success lines stay off.
bool DebugBuild()
{
    auto* overrides = AnalyticsManager::AnalyticsOverrides();
    return overrides && overrides->IsDebugBuild();
}

// Treats no parameters and an empty set alike, as null. The pointer is borrowed: the caller must
// keep the set alive while using it.
const AnalyticsParameters* Entries(const ParametersPtr& parameters)
{
    return parameters && !parameters->empty() ? parameters.get() : nullptr;
}

// Integers that fit a 64-bit integer parameter, floating-point values, and text for the rest;
// written into `into`, whatever it held.
void SetFirebase(Firebase::Analytics::Parameter& into, const std::string& name, const Sdk::Value& value)
{
    // The types are compared exactly, without conversion. An unsigned 32-bit value such as
    // 4294967295 keeps its value in the signed 64-bit parameter; a type not named here goes as
    // text.
    std::visit(
        [&](const auto& v)
        {
            using T = std::decay_t<decltype(v)>;
            // The exception leaves before the event is logged, so one parameter without a value
            // stops the whole event; SendFirebaseNow catches it and returns false.
            if constexpr (std::is_same_v<T, Sdk::Null>)
                throw std::invalid_argument("Firebase parameter '" + name + "' has no value");
            else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::int32_t> ||
                               std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint32_t> ||
                               std::is_same_v<T, std::uint8_t>)
                into.Set(name, static_cast<std::int64_t>(v));
            else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
                into.Set(name, static_cast<double>(v));
            else if constexpr (std::is_same_v<T, std::string>)
                into.Set(name, std::string_view(v)); // its text form is itself
            else
                into.Set(name, std::string_view(ValueText(value)));
        },
        value);
}

// "[name, a: 1; b: 2]"
std::string PendingText(const Detail::PendingFirebaseEvent& event)
{
    // An event without parameters reads "[name, <No Parameters>]".
    std::string text = "[" + event.name + ", ";
    if (!Entries(event.parameters)) return text + "<No Parameters>]";
    const char* separator = "";
    for (const auto& [key, value] : *event.parameters)
    {
        text += separator + key + ": " + ValueText(value);
        separator = "; ";
    }
    return text + "]";
}
} // namespace

// The empty important name makes Facebook take its plain route, with the value 0.
bool AnalyticsManager::SendAnalyticEvent(const std::string& name, AnalyticsServices services)
{
    return TrySendAnalyticEvent(name, nullptr, "", services);
}

bool AnalyticsManager::SendAnalyticEvent(const std::string& name, const std::string& parameterName,
                                         Sdk::Value parameterValue, AnalyticsServices services)
{
    // The parameter's name is also passed on as the important one: if its value is a float,
    // Facebook receives it as the event's value besides getting it in the parameter list.
    auto parameters = AnalyticsParameters::Make();
    parameters->Add(parameterName, std::move(parameterValue));
    return TrySendAnalyticEvent(name, parameters, parameterName, services);
}

bool AnalyticsManager::SendAnalyticEvent(const std::string& name, const ParametersPtr& parameters,
                                         AnalyticsServices services)
{
    return TrySendAnalyticEvent(name, parameters, "", services);
}

bool AnalyticsManager::SendAnalyticEventWithTotalGamePlayTime(const std::string& name)
{
    // The null pointer makes the overload below create a set of its own.
    return SendAnalyticEventWithTotalGamePlayTime(name, ParametersPtr());
}

bool AnalyticsManager::SendAnalyticEventWithTotalGamePlayTime(const std::string& name,
                                                              const ParametersPtr& parameters)
{
    // Copies the pointer, not the set: a caller that passes parameters finds the two times added
    // to its own object afterwards.
    ParametersPtr entries = parameters;
    if (!entries)
    {
        entries = AnalyticsParameters::Make();
        entries->reserve(2);
    }
    const auto& names = AnalyticsParamsNames();
    // A caller's set may already hold these two names, for example when the same object is sent a
    // second time.
    entries->Set(names.sessionLength, SessionLengthSinceLastSuspension());
    entries->Set(names.totalGamePlayTime, TotalGamePlayTime());
    return TrySendAnalyticEvent(name, entries, "", AnalyticsServices::All);
}

bool AnalyticsManager::SendAnalyticEventWithTotalGamePlayTime(const std::string& name,
                                                              const std::string& parameterName,
                                                              Sdk::Value parameterValue)
{
    // Here the set is always new, so nothing of the caller's is changed.
    auto entries = AnalyticsParameters::Make();
    entries->Add(parameterName, std::move(parameterValue));
    const auto& names = AnalyticsParamsNames();
    entries->Add(names.sessionLength, SessionLengthSinceLastSuspension());
    entries->Add(names.totalGamePlayTime, TotalGamePlayTime());
    return TrySendAnalyticEvent(name, entries, parameterName, AnalyticsServices::All);
}

// Each send stands before "&& ok", so it runs even after an earlier service failed; the other way
// round, a DeltaDNA failure would skip Firebase and Facebook. Firebase gets the shared pointer
// rather than a raw one because it may have to keep the parameters in its queue.
bool AnalyticsManager::TrySendAnalyticEvent(const std::string& name, const ParametersPtr& parameters,
                                            const std::string& importantParameter, AnalyticsServices services)
{
    bool ok = true;
    if (HasService(services, AnalyticsServices::DeltaDNA))
        ok = TrySendDDNAAnalyticEvent(name, parameters.get()) && ok;
    if (HasService(services, AnalyticsServices::Firebase))
        ok = TrySendFirebaseAnalyticEvent(name, parameters) && ok;
    if (HasService(services, AnalyticsServices::Facebook))
        ok = TrySendFacebookAnalyticEvent(name, parameters.get(), importantParameter) && ok;
    return ok;
}

bool AnalyticsManager::TrySendDDNAAnalyticEvent(const std::string& name,
                                                const AnalyticsParameters* parameters)
{
    auto* overrides = AnalyticsOverrides();
    // Nothing to send is not a failure: missing settings, a disabled service or a blank name all
    // return true, which leaves the combined result to the services that did try.
    if (!overrides || !overrides->CanSendDDNAAnalyticsEvents() || IsBlank(name)) return true;
    bool ok = false;
    // Building the event and recording it share one try, so an exception from a parameter is
    // logged and turned into false instead of reaching the game code.
    try
    {
        DeltaDNA::GameEvent event(name);
        if (parameters)
            for (const auto& [key, value] : *parameters)
                event.AddParam(key, value);
        DeltaDNA::DDNA::Instance().RecordEvent(event).Run();
        ok = true;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Exception(e, "AnalyticsManager");
    }
    // The settings were tested for null at the top, so they can be used here directly.
    if (overrides->IsDebugBuild())
    {
        if (ok)
            Engine::Log::Info(
                "AnalyticsManager@ Successfully uploaded analytics event [{0}] to DeltaDNA\n{1}", name,
                ParametersToString(parameters));
        else
            Engine::Log::Info(
                "AnalyticsManager@ Failed to upload analytics event [{0}] to DeltaDNA. See console "
                "for errors",
                name);
    }
    return ok;
}

// Takes one of three ways: into the queue while Firebase is not ready, behind events that are
// already waiting, or straight out. False can therefore mean "not sent yet" as well as "failed",
// and a caller that sends again on false may send the event twice.
bool AnalyticsManager::TrySendFirebaseAnalyticEvent(const std::string& name, const ParametersPtr& parameters)
{
    auto* overrides = AnalyticsOverrides();
    if (!overrides || !overrides->CanSendFirebaseAnalyticsEvents() || IsBlank(name)) return true;
    Detail::AnalyticsManagerState& s = S();
    if (!s.firebaseInitialised && !s.firebaseCheckDependencies)
    {
        Engine::Log::Info("[AnalyticsManager] Queing up event {0} Firebase while still initialing", name);
        // The queue keeps the pointer, so changes made to the set before the queue drains show up
        // in the event that is sent.
        s.pendingFirebaseEvents.push_back({name, parameters});
        return false;
    }
    // Events still waiting go first: this one joins the end of the queue and the queue drains.
    if (!s.pendingFirebaseEvents.empty() || s.drainingFirebaseEvents)
    {
        s.pendingFirebaseEvents.push_back({name, parameters});
        // A drain is already running, and its loop will reach this event. Starting a second one
        // here would send later events ahead of the one in progress.
        if (s.drainingFirebaseEvents) return false;
        // With A and B waiting and C new, the order is A, B, C. The result covers the whole queue,
        // so it is false if A failed even though C went out.
        return CheckPendingFirebaseEvents();
    }
    return SendFirebaseNow(name, parameters.get());
}

// Sends without looking at the settings or the queue; both callers have done that before.
// Exceptions end here and become false.
bool AnalyticsManager::SendFirebaseNow(const std::string& name, const AnalyticsParameters* parameters)
{
    Detail::AnalyticsManagerState& s = S();
    try
    {
        // Joined rather than formatted, on the stack: every Firebase send writes it.
        constexpr std::string_view kHead = "[AnalyticsManager] Sending Firebase Events ";
        fmt::memory_buffer line;
        line.append(kHead);
        line.append(std::string_view(name));
        Engine::Log::Write(Engine::LogKind::Info, std::string_view(line.data(), line.size()));
        // Set for the length of the send and cleared on both ways out. Left set after an
        // exception, it would let later events pass the queue test while Firebase is not
        // initialised.
        s.firebaseCheckDependencies = true;
        if (!parameters || parameters->empty())
            Firebase::Analytics::FirebaseAnalytics::LogEvent(name);
        else
        {
            // The list and its entries' texts are kept for the next event, which writes over them;
            // a send does not re-enter this one.
            thread_local std::vector<Firebase::Analytics::Parameter> list;
            std::size_t used = 0;
            for (const auto& [key, value] : *parameters)
            {
                // Grows the list by a placeholder only when this event has more parameters than
                // the list has entries; the next line overwrites it.
                if (used == list.size()) list.emplace_back(std::string(), std::int64_t{0});
                SetFirebase(list[used], key, value);
                ++used;
            }
            // Cuts what an earlier, longer event left: after five parameters and now three,
            // entries 3 and 4 go, or they would be sent with this event. If SetFirebase throws
            // halfway, the leftovers are overwritten or cut by the next send.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(used), list.end());
            Firebase::Analytics::FirebaseAnalytics::LogEvent(name, list);
        }
        s.firebaseCheckDependencies = false;
        // Events without parameters get no success line, only the one written before the send.
        if (parameters && !parameters->empty() && DebugBuild())
            Engine::Log::Info(
                "AnalyticsManager@ Successfully uploaded analytics event [{0}] to Firebase\n{1}", name,
                ParametersToString(parameters));
        return true;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Exception(e, "AnalyticsManager");
        s.firebaseCheckDependencies = false;
        return false;
    }
}

// Empties the queue and returns true if no send failed, which includes an empty queue.
bool AnalyticsManager::CheckPendingFirebaseEvents()
{
    Detail::AnalyticsManagerState& s = S();
    // A call made while the loop is running returns at once, so a single loop takes events from
    // the queue and the order holds.
    if (s.drainingFirebaseEvents) return false;
    bool allSent = true;
    s.drainingFirebaseEvents = true;
    // Every entry goes once, in order; one that fails is reported and the rest still go.
    while (!s.pendingFirebaseEvents.empty())
    {
        // The entry leaves the queue before it is sent. An event that arrives meanwhile joins the
        // end and is taken by this same loop, and a failed one is not put back, so the loop cannot
        // get stuck on it.
        Detail::PendingFirebaseEvent event = std::move(s.pendingFirebaseEvents.front());
        s.pendingFirebaseEvents.pop_front();
        Engine::Log::Info("[AnalyticsManager] Sending delayed message {0}", PendingText(event));
        auto* overrides = AnalyticsOverrides();
        // If sending has been switched off since the event was queued, the event is dropped, and
        // that does not count as a failure.
        if (overrides && !overrides->CanSendFirebaseAnalyticsEvents()) continue;
        if (!SendFirebaseNow(event.name, Entries(event.parameters)))
        {
            Engine::Log::Error("[AnalyticsManager] Delayed Firebase event {0} could not be sent", event.name);
            allSent = false;
        }
    }
    s.drainingFirebaseEvents = false;
    return allSent;
}

// Tries to send the important parameter as the event's value first, and falls back to a send with
// the value 0.
bool AnalyticsManager::TrySendFacebookAnalyticEvent(const std::string& name,
                                                    const AnalyticsParameters* parameters,
                                                    const std::string& importantParameter)
{
    auto* overrides = AnalyticsOverrides();
    if (!overrides || !overrides->CanSendFacebookAnalyticsEvents()) return true;
    const Sdk::Params* entries = parameters ? &parameters->entries() : nullptr;
    // Only a value stored as float qualifies; a double or an integer takes the plain route. With
    // "price" as 2.5f the event goes out with the value 2.5, and "price" stays in the parameter
    // list as well.
    if (parameters && !IsBlank(importantParameter))
        if (const Sdk::Value* important = parameters->Find(importantParameter))
            if (const float* value = std::get_if<float>(important))
            {
                try
                {
                    Facebook::Unity::FB::LogAppEvent(name, *value, entries);
                    if (overrides->IsDebugBuild())
                        Engine::Log::Info(
                            "Successfully uploaded analytics event [{0}] to Facebook with value [{1}]", name,
                            ValueText(*important));
                    return true;
                }
                catch (const std::exception&)
                {
                    // Falls through to the plain send, which reports its own failure.
                }
            }
    try
    {
        // Reached when there is no float to send or the send with it threw. Without parameters the
        // entries pointer is null.
        Facebook::Unity::FB::LogAppEvent(name, 0.0f, entries);
        if (overrides->IsDebugBuild())
            Engine::Log::Info("Successfully uploaded analytics event [{0}] to Facebook", name);
        return true;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Exception(e, "AnalyticsManager");
        return false;
    }
}

// Writes one "key: value" line per parameter, each ending in a line break, the last one too.
std::string AnalyticsManager::ParametersToString(const AnalyticsParameters* parameters)
{
    if (!parameters || parameters->empty()) return "<No Parameters>";
    std::string text;
    for (const auto& [key, value] : *parameters)
        text += key + ": " + ValueText(value) + "\n";
    return text;
}

// True means the name can be used as it is. False covers two cases that the caller tells apart by
// correctedName: empty when there was no name, otherwise a usable name with its first letter
// lowered.
bool AnalyticsManager::PerformAnalyticsEventNameErrorChecking(const std::string& name,
                                                              std::string& correctedName)
{
    if (name.empty())
    {
        correctedName.clear();
        Engine::Log::Error(
            "Trying to send an Analytic Event. But the Analytic Event Name was passed in as an empty "
            "string. Unable to proceed.");
        return false;
    }
    // Only an upper case first letter is refused; a digit or an underscore passes unchanged.
    if (!std::isupper(static_cast<unsigned char>(name[0])))
    {
        correctedName = name;
        return true;
    }
    // Changes the first letter alone: "LevelUp" becomes "levelUp", and the function still returns
    // false.
    correctedName = name;
    correctedName[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    Engine::Log::Error(
        "The first letter of Analytic Event Name [{0}] starts with an upper case letter. it must be "
        "sent with a lower case starting letter. I'm fixing this up for you automatically => [{1}].",
        name, correctedName);
    return false;
}

} // namespace Norvale::Analytics
