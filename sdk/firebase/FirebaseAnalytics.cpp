/*
 * Passes the static Analytics calls on to the run's FirebaseStandIn, which is looked up on each
 * call. When the lookup gives null, events and user properties go no further, while the id request
 * returns an already faulted task, so its caller still gets an answer.
 */
#include "sdk/firebase/FirebaseAnalytics.h"

#include "sdk/StandIns.h"
#include "sdk/firebase/FirebaseException.h"
#include "sdk/firebase/FirebaseStandIn.h"

namespace Firebase::Analytics
{
namespace
{
Sdk::FirebaseStandIn* Get(const char* call)
{
    return Sdk::StandIns::Find(call, &Sdk::StandIns::firebase);
}
} // namespace

void FirebaseAnalytics::LogEvent(const std::string& name)
{
    // Null marks an event sent without a parameter list; an empty vector would still write an
    // empty params array.
    if (auto* f = Get("FirebaseAnalytics.LogEvent")) f->LogEvent(name, nullptr);
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters)
{
    if (auto* f = Get("FirebaseAnalytics.LogEvent")) f->LogEvent(name, &parameters);
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& property)
{
    if (auto* f = Get("FirebaseAnalytics.SetUserProperty")) f->SetUserProperty(name, property);
}

Engine::Task<std::string> FirebaseAnalytics::GetAnalyticsInstanceIdAsync()
{
    if (auto* f = Get("FirebaseAnalytics.GetAnalyticsInstanceIdAsync"))
        return f->GetAnalyticsInstanceIdAsync();
    return Engine::Task<std::string>::FromException(
        std::make_exception_ptr(FirebaseException("No Firebase stand-in is installed")));
}

} // namespace Firebase::Analytics
