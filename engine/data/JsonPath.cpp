/*
 * Each step returns a Scope holding the length before it, which cuts the step off again when
 * destroyed, so Fail names the field whose Scopes are still alive.
 */
#include "engine/data/JsonPath.h"

#include "engine/data/JsonError.h"

#include <fmt/format.h>

namespace Engine::Json
{

JsonPath::Scope JsonPath::Field(std::string_view name)
{
    std::size_t size = text_.size();
    // The first name gets no dot: "bars", Index(2), then "a" give "bars[2].a".
    if (!text_.empty()) text_ += '.';
    text_ += name;
    return Scope(*this, size);
}

JsonPath::Scope JsonPath::Index(std::size_t index)
{
    std::size_t size = text_.size();
    fmt::format_to(std::back_inserter(text_), "[{}]", index);
    return Scope(*this, size);
}

std::string JsonPath::Describe() const
{
    return text_.empty() ? std::string("JSON record") : fmt::format("field '{}'", text_);
}

void JsonPath::Fail(std::string_view problem) const
{
    throw JsonError(fmt::format("{}: {}", Describe(), problem), text_);
}

} // namespace Engine::Json
