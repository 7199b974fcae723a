#pragma once
// The path of the field being written or read ("bars[2].a"), kept as one string that grows and shrinks
// with the walk, so error and log texts can name where they happened at no cost on the good path.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Json
{

class JsonPath
{
public:
    // Restores the path to its length before the step when it goes out of scope.
    class [[nodiscard]] Scope
    {
    public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { path_.text_.resize(size_); }

    private:
        friend class JsonPath;
        Scope(JsonPath& path, std::size_t size) : path_(path), size_(size) {}
        JsonPath& path_;
        std::size_t size_;
    };

    Scope Field(std::string_view name);
    Scope Index(std::size_t index);

    // Empty at the record itself.
    const std::string& Text() const { return text_; }

    // "field 'bars[2].a'", or "JSON record" at the top: the subject of an error or log line.
    std::string Describe() const;

    // Throws JsonError "<Describe()>: <problem>".
    [[noreturn]] void Fail(std::string_view problem) const;

private:
    std::string text_;
};

} // namespace Engine::Json
