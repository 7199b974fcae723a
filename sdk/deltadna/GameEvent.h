#pragma once
// A DeltaDNA event: a name and parameters in the order they were added, values unchanged.

#include "sdk/common/Value.h"

#include <string>

namespace DeltaDNA
{

class GameEvent
{
public:
    explicit GameEvent(std::string name) : name_(std::move(name)) {}

    GameEvent& AddParam(std::string name, Sdk::Value value)
    {
        // Events carry a few parameters: room for them at once rather than growing one by one.
        if (params_.capacity() == 0) params_.reserve(4);
        params_.emplace_back(std::move(name), std::move(value));
        return *this;
    }

    const std::string& Name() const { return name_; }
    const Sdk::Params& Params() const { return params_; }

private:
    std::string name_;
    Sdk::Params params_;
};

} // namespace DeltaDNA
