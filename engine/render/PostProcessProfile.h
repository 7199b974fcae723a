#pragma once
// A named post-processing setup; a shared asset that volumes point at. It carries no effects.

#include <string>

namespace Engine
{

class PostProcessProfile
{
public:
    explicit PostProcessProfile(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

} // namespace Engine
