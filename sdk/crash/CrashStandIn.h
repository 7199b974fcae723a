#pragma once
// Crash-report metadata for one run: kept in memory and recorded. Thread-safe.

#include "sdk/common/StandIn.h"

#include <map>
#include <mutex>
#include <string>

namespace Sdk
{

class CrashStandIn : public StandIn
{
public:
    explicit CrashStandIn(Engine::World& world) : StandIn(world, "crash") {}

    void SetUserMetadata(const std::string& key, const std::string& value);
    std::string GetUserMetadata(const std::string& key) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> metadata_;
};

} // namespace Sdk
