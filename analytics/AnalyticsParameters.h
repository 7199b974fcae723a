#pragma once
// An event's parameters: names to boxed values, in the order they were added. The library never
// copies a caller's dictionary: it is handed around by shared ownership, so the play-time sends
// write into the caller's own and a queued event keeps it alive until it has been sent.

#include "sdk/common/Value.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Norvale::Analytics
{

// Adding a name that is already there.
class DuplicateKeyError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

class AnalyticsParameters
{
public:
    AnalyticsParameters() = default;
    AnalyticsParameters(std::initializer_list<std::pair<std::string, Sdk::Value>> entries);

    static std::shared_ptr<AnalyticsParameters> Make() { return std::make_shared<AnalyticsParameters>(); }

    // Throws DuplicateKeyError when `name` is already there.
    void Add(std::string name, Sdk::Value value);
    // Replaces the value under `name`, or adds it last.
    void Set(std::string name, Sdk::Value value);
    const Sdk::Value* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(std::size_t n) { entries_.reserve(n); }
    void clear() { entries_.clear(); }
    const Sdk::Params& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    Sdk::Params entries_;
};

using ParametersPtr = std::shared_ptr<AnalyticsParameters>;

// The value's text form: numbers as written, booleans "True"/"False", texts unchanged, "null".
std::string ValueText(const Sdk::Value& value);

} // namespace Norvale::Analytics
