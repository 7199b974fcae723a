#pragma once
// A DeltaDNA event: a name and parameters in the order they were added, values unchanged.

#include "sdk/common/Value.h"

#include <string>
#include <utility>

namespace DeltaDNA
{

class GameEvent
{
public:
    explicit GameEvent(std::string name) : name_(std::move(name)) {}
    // An event whose parameters are the caller's list as it stands, read where it is rather than
    // copied: a sender that already holds them in order sends every event this way. The list must
    // stay unchanged and alive while the event is used; adding a parameter copies it first.
    GameEvent(std::string name, const Sdk::Params& params) : name_(std::move(name)), viewed_(&params) {}

    GameEvent& AddParam(std::string name, Sdk::Value value)
    {
        if (viewed_) params_ = *std::exchange(viewed_, nullptr);
        // Events carry a few parameters: room for them at once rather than growing one by one.
        if (params_.capacity() == 0) params_.reserve(4);
        params_.emplace_back(std::move(name), std::move(value));
        return *this;
    }

    const std::string& Name() const { return name_; }
    const Sdk::Params& Params() const { return viewed_ ? *viewed_ : params_; }

private:
    std::string name_;
    Sdk::Params params_;
    const Sdk::Params* viewed_ = nullptr; // the caller's list, when the event reads it in place
};

} // namespace DeltaDNA
