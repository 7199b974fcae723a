#pragma once
// A Firebase Analytics event parameter: a 64-bit integer, a 64-bit float or a text.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Firebase::Analytics
{

class Parameter
{
public:
    using Value = std::variant<std::int64_t, double, std::string>;

    template <std::integral T>
    Parameter(std::string name, T value) : name_(std::move(name)), value_(static_cast<std::int64_t>(value))
    {
    }
    template <std::floating_point T>
    Parameter(std::string name, T value) : name_(std::move(name)), value_(static_cast<double>(value))
    {
    }
    Parameter(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
    Parameter(std::string name, const char* value) : name_(std::move(name)), value_(std::string(value)) {}

    // Becomes what a parameter made from `name` and `value` would be, in this one's room: a list
    // refilled for event after event allocates only when a text outgrows what it held before.
    void Set(std::string_view name, std::int64_t value)
    {
        name_.assign(name);
        value_ = value;
    }
    void Set(std::string_view name, double value)
    {
        name_.assign(name);
        value_ = value;
    }
    void Set(std::string_view name, std::string_view value)
    {
        name_.assign(name);
        if (std::string* text = std::get_if<std::string>(&value_))
            text->assign(value);
        else
            value_.emplace<std::string>(value);
    }

    const std::string& Name() const { return name_; }
    const Value& GetValue() const { return value_; }

private:
    std::string name_;
    Value value_;
};

} // namespace Firebase::Analytics
