/*
 * Keeps crash metadata in a locked map, the last value per key winning, and records the writes in
 * the outbox.
 */
#include "sdk/crash/CrashStandIn.h"

namespace Sdk
{

void CrashStandIn::SetUserMetadata(const std::string& key, const std::string& value)
{
    outbox().Call("SetUserMetadata").Key("args").BeginArray().String(key).String(value).EndArray();
    std::lock_guard lock(mutex_);
    metadata_[key] = value;
}

std::string CrashStandIn::GetUserMetadata(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    // Unlike operator[], find adds no entry for an unknown key.
    auto it = metadata_.find(key);
    return it == metadata_.end() ? std::string() : it->second;
}

} // namespace Sdk
