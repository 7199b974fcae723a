#include "sdk/firebase/FirebaseStandIn.h"

#include "engine/core/TaskCompletionSource.h"
#include "sdk/common/Value.h"
#include "sdk/firebase/FirebaseException.h"

namespace Sdk
{

FirebaseStandIn::FirebaseStandIn(Engine::World& world, const FirebaseScript& script)
    : StandIn(world, "firebase"), script_(script)
{
}

Engine::Task<Firebase::DependencyStatus> FirebaseStandIn::CheckAndFixDependenciesAsync()
{
    outbox().Call("CheckAndFixDependenciesAsync");
    Engine::TaskCompletionSource<Firebase::DependencyStatus> source;
    const FirebaseDependenciesScript& s = script_.dependencies;
    // With never set nothing is queued, so the task stays pending and its continuations do not
    // run. The status name is turned into an enum value at the call, not when the work runs.
    if (!s.never)
        OnWorkerAt(When(s.delay, s.at),
                   [source, status = Firebase::DependencyStatusFromName(s.status.c_str())]() mutable
                   { source.TrySetResult(status); });
    return source.Task();
}

void FirebaseStandIn::DefaultInstance()
{
    outbox().Query("DefaultInstance");
}

void FirebaseStandIn::LogEvent(const std::string& name,
                               const std::vector<Firebase::Analytics::Parameter>* parameters)
{
    Engine::OutboxLine line = outbox().Call("LogEvent");
    line.Quoted(R"("event":)", name);
    if (!parameters) return;
    line.Open(R"("params":[)");
    for (const Firebase::Analytics::Parameter& p : *parameters)
    {
        // The fixed members go in as written text: every parameter of every event has them.
        std::visit(
            [&](const auto& v)
            {
                using T = std::decay_t<decltype(v)>;
                // The last branch takes the remaining alternative, std::string. The opening brace
                // sits in the Quoted text and EndObject below closes it, so each branch must write
                // exactly one. An int64 3 named levelIndex gives
                // {"name":"levelIndex","type":"long","value":3}.
                if constexpr (std::is_same_v<T, std::int64_t>)
                {
                    line.Quoted(R"({"name":)", p.Name(), R"(,"type":"long","value":)");
                    line.Int(v);
                }
                else if constexpr (std::is_same_v<T, double>)
                {
                    line.Quoted(R"({"name":)", p.Name(), R"(,"type":"double","value":)");
                    line.Number(v);
                }
                else
                {
                    line.Quoted(R"({"name":)", p.Name(), R"(,"type":"string","value":)");
                    line.String(v);
                }
            },
            p.GetValue());
        line.EndObject();
    }
    line.EndArray();
}

void FirebaseStandIn::SetUserProperty(const std::string& name, const std::string& property)
{
    outbox().Call("SetUserProperty").Key("args").BeginArray().String(name).String(property).EndArray();
}

Engine::Task<std::string> FirebaseStandIn::GetAnalyticsInstanceIdAsync()
{
    outbox().Call("GetAnalyticsInstanceIdAsync");
    Engine::TaskCompletionSource<std::string> source;
    const FirebaseInstanceIdScript& s = script_.instanceId;
    if (!s.never)
        OnWorkerAt(When(s.delay, s.at),
                   [source, id = s.id, fault = s.fault]() mutable
                   {
                       // A fault text wins over the id: a script with both set faults, and the
                       // text becomes the exception's what().
                       if (fault.empty())
                           source.TrySetResult(id);
                       else
                           source.TrySetException(
                               std::make_exception_ptr(Firebase::FirebaseException(fault)));
                   });
    return source.Task();
}

} // namespace Sdk
