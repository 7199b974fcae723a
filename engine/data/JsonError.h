#pragma once
// The one exception the JSON serialiser throws: malformed text, a value of the wrong type or out of range
// for its field, or a record whose text is not an object. The message names the field path.

#include <stdexcept>
#include <string>
#include <utility>

namespace Engine::Json
{

class JsonError : public std::runtime_error
{
public:
    JsonError(const std::string& message, std::string path)
        : std::runtime_error(message), path_(std::move(path))
    {
    }

    // The failing field as "bars[2].a"; empty for the text or the record as a whole.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace Engine::Json
