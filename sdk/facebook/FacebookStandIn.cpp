/*
 * Records each Facebook call in the outbox and plays the scripted outcome of Init. Init schedules
 * a main-thread step that sets initialized_ and then calls back. ActivateApp and LogAppEvent write
 * their line first and throw afterwards if that flag is unset, so refused calls stay in the
 * record; SetFlag has no such gate.
 */
#include "sdk/facebook/FacebookStandIn.h"

#include "engine/core/Log.h"

namespace Sdk
{

FacebookStandIn::FacebookStandIn(Engine::World& world, const FacebookScript& script)
    : StandIn(world, "facebook"), script_(script)
{
}

bool FacebookStandIn::IsInitialized()
{
    outbox().Query("IsInitialized").Member("answer", initialized_);
    return initialized_;
}

void FacebookStandIn::Init(std::function<void()> onInitComplete)
{
    outbox().Call("Init");
    // A repeated Init is recorded but its callback is dropped, even if the first is still pending
    // or has failed.
    if (initStarted_)
    {
        Engine::Log::Warning("FB: Init called again; ignored");
        return;
    }
    initStarted_ = true;
    if (script_.init.outcome == "never") return;
    // An outcome other than "completes" or "never" counts as failure: the callback still runs,
    // with IsInitialized false.
    const bool ok = script_.init.outcome == "completes";
    OnMainThreadAt(When(script_.init.delay),
                   [this, ok, onInitComplete = std::move(onInitComplete)]
                   {
                       initialized_ = ok;
                       if (onInitComplete) onInitComplete();
                   });
}

void FacebookStandIn::RequireInitialized(const char* call) const
{
    if (!initialized_)
        throw Facebook::Unity::FacebookException(std::string(call) +
                                                 ": the Facebook SDK is not initialised; call FB.Init first");
}

void FacebookStandIn::ActivateApp()
{
    Engine::OutboxLine line = outbox().Call("ActivateApp");
    if (!initialized_) line.Member("refused", "not initialised");
    RequireInitialized("FB.ActivateApp");
}

void FacebookStandIn::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                                  const Params* parameters)
{
    {
        Engine::OutboxLine line = outbox().Call("LogAppEvent");
        line.Quoted(R"("event":)", logEvent, R"(,"valueToSum":)");
        // A value of 0 is written as 0; only an absent value becomes null.
        if (valueToSum)
            line.Number(*valueToSum);
        else
            line.Null();
        if (parameters) WriteParams(line, *parameters);
        if (!initialized_) line.Member("refused", "not initialised");
    }
    RequireInitialized("FB.LogAppEvent");
}

void FacebookStandIn::SetFlag(const char* call, bool enabled)
{
    outbox().Call(call).Key("args").BeginArray().Bool(enabled).EndArray();
}

} // namespace Sdk
