#pragma once
// The attribution SDK's behaviour for one run (AdjustScript): start schedules the session callback
// (success or failure, carrying the scripted device id, or none) and the attribution changes, each
// on a worker thread at its time. Thread-safe.

#include "sdk/adjust/Adjust.h"
#include "sdk/common/StandIn.h"
#include "sdk/script/StandInScript.h"

#include <mutex>

namespace Sdk
{

class AdjustStandIn : public StandIn
{
public:
    AdjustStandIn(Engine::World& world, const AdjustScript& script);

    void start(const AdjustSdk::AdjustConfig& config);
    std::string getAdid();
    void addSessionCallbackParameter(const std::string& key, const std::string& value);

private:
    AdjustScript script_;
    std::mutex mutex_;
    bool started_ = false;
    std::string adid_;
};

} // namespace Sdk
