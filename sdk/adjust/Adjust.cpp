#include "sdk/adjust/Adjust.h"

#include "sdk/StandIns.h"
#include "sdk/adjust/AdjustStandIn.h"

namespace AdjustSdk
{
namespace
{
Sdk::AdjustStandIn* Get(const char* call)
{
    return Sdk::StandIns::Find(call, &Sdk::StandIns::adjust);
}
} // namespace

const char* ToString(AdjustEnvironment environment)
{
    return environment == AdjustEnvironment::Production ? "production" : "sandbox";
}

const char* ToString(AdjustLogLevel level)
{
    // Indexed by the enum's value, so the order must follow AdjustLogLevel: Info is 2 and gives
    // the third name.
    static constexpr const char* names[] = {"Verbose", "Debug",  "Info",    "Warn",
                                            "Error",   "Assert", "Suppress"};
    return names[static_cast<int>(level)];
}

void Adjust::start(const AdjustConfig& config)
{
    if (auto* a = Get("Adjust.start")) a->start(config);
}

std::string Adjust::getAdid()
{
    auto* a = Get("Adjust.getAdid");
    return a ? a->getAdid() : std::string();
}

void Adjust::addSessionCallbackParameter(const std::string& key, const std::string& value)
{
    if (auto* a = Get("Adjust.addSessionCallbackParameter")) a->addSessionCallbackParameter(key, value);
}

} // namespace AdjustSdk
