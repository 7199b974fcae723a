/*
 * Plays the attribution SDK from its script: start records the configuration, then schedules the
 * session result and the attributions as worker jobs, which call the delegates copied from the
 * config. The mutex guards the started flag and the device id, which the worker writes and getAdid
 * reads.
 */
#include "sdk/adjust/AdjustStandIn.h"

#include "engine/core/Log.h"

namespace Sdk
{

AdjustStandIn::AdjustStandIn(Engine::World& world, const AdjustScript& script)
    : StandIn(world, "adjust"), script_(script), adid_(script.storedAdid)
{
}

// Recording comes before the started check, so an ignored second start still leaves an outbox
// line.
void AdjustStandIn::start(const AdjustSdk::AdjustConfig& config)
{
    outbox()
        .Call("start")
        .Key("args")
        .BeginArray()
        .BeginObject()
        .Member("appToken", config.appToken)
        .Member("environment", AdjustSdk::ToString(config.environment))
        .Member("logLevel", AdjustSdk::ToString(config.logLevel))
        .Member("sessionSuccess", static_cast<bool>(config.sessionSuccess))
        .Member("sessionFailure", static_cast<bool>(config.sessionFailure))
        .Member("attributionChanged", static_cast<bool>(config.attributionChanged))
        .EndObject()
        .EndArray();
    {
        std::lock_guard lock(mutex_);
        if (started_)
        {
            Engine::Log::Warning("Adjust: start called again; ignored");
            return;
        }
        started_ = true;
    }
    const AdjustSessionScript& session = script_.session;
    // Without a session the attributions are not scheduled either, even those with a time of their
    // own.
    if (session.outcome == "never") return;
    const double sessionTime = When(session.delay, session.at);
    auto success = config.sessionSuccess;
    auto failure = config.sessionFailure;
    OnWorkerAt(sessionTime,
               [this, session, success, failure]
               {
                   {
                       // The id is stored before the delegate runs, so getAdid called from inside
                       // it already gives the new one; the lock must be released by then, as
                       // getAdid takes the same non-recursive mutex.
                       std::lock_guard lock(mutex_);
                       adid_ = session.adid;
                   }
                   if (session.outcome == "success")
                   {
                       if (success) success({session.adid, "Session tracked"});
                   }
                   else if (failure)
                       failure({session.adid, "Session failed"});
               });
    for (const AdjustAttributionScript& a : script_.attributions)
    {
        AdjustSdk::AdjustAttribution attribution{a.costAmount, a.costCurrency, a.costType};
        // A time already past becomes now; without a time the attribution falls due together with
        // the session.
        OnWorkerAt(a.at ? std::max(*a.at, Now()) : sessionTime,
                   [changed = config.attributionChanged, attribution]
                   {
                       if (changed) changed(attribution);
                   });
    }
}

std::string AdjustStandIn::getAdid()
{
    std::string adid;
    {
        std::lock_guard lock(mutex_);
        adid = adid_;
    }
    outbox().Query("getAdid").Member("answer", adid);
    return adid;
}

void AdjustStandIn::addSessionCallbackParameter(const std::string& key, const std::string& value)
{
    outbox()
        .Call("addSessionCallbackParameter")
        .Key("args")
        .BeginArray()
        .String(key)
        .String(value)
        .EndArray();
}

} // namespace Sdk
