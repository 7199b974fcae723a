#pragma once
// Writes a record with Fields straight to compact JSON text, byte for byte what building the
// document (ToJson) and printing it would give, without building the document: saves are written
// this way on the game's path.
//
// The built-in kinds of JsonTraits.h (bool, integers, enums, float, double, std::string, vectors,
// string-keyed maps and records with Fields) are written here; a type with a JsonTraits of its own
// is written by its Write into a small document that is printed in place. Strings with bytes
// outside ASCII are printed by the document printer too, so its UTF-8 check and its error texts
// stay the only ones. Like the document route, an invalid string is reported (JsonError) only once
// the whole record has been walked, so every log line of a bad float is still written.

#include "engine/data/JsonError.h"
#include "engine/data/JsonPath.h"
#include "engine/data/JsonTraits.h"

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine::Json::Detail
{

// The printer's text of a finite double ("0.1", "1.0", "1e+20").
void AppendDouble(std::string& out, double value);
// `text` quoted and escaped as the document printer does; a string it refuses leaves its error in
// `error` (the first one only) and writes "" in its place.
void AppendString(std::string& out, std::string_view text, std::optional<std::string>& error);
// A value written by a type's own JsonTraits: printed from its small document.
void AppendDocument(std::string& out, const nlohmann::ordered_json& value, std::optional<std::string>& error);

template <class T> struct IsVector : std::false_type
{
};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type
{
};
template <class T> struct IsStringMap : std::false_type
{
};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type
{
};

// Only the traits JsonTraits.h itself brings carry the marker: an explicit specialisation for a
// type (even a vector or a record with Fields) goes through its own Write.
template <class T>
concept BuiltInTraits = requires
{
    typename JsonTraits<T>::BuiltIn;
};

class TextWriter
{
public:
    explicit TextWriter(std::string& out) : out_(out) {}

    template <class T> void Value(const T& value)
    {
        if constexpr (!BuiltInTraits<T>)
        {
            nlohmann::ordered_json document;
            JsonTraits<T>::Write(value, document, path_);
            AppendDocument(out_, document, error_);
        }
        else if constexpr (std::is_same_v<T, bool>)
            out_ += value ? "true" : "false";
        else if constexpr (std::is_enum_v<T>)
            Value(static_cast<std::underlying_type_t<T>>(value));
        else if constexpr (std::is_integral_v<T>)
            Integer(value);
        else if constexpr (std::is_same_v<T, float>)
            AppendDouble(out_, WrittenFloat(value, path_));
        else if constexpr (std::is_same_v<T, double>)
            AppendDouble(out_, WrittenDouble(value, path_));
        else if constexpr (std::is_same_v<T, std::string>)
            AppendString(out_, value, error_);
        else if constexpr (IsVector<T>::value)
        {
            out_ += '[';
            for (std::size_t i = 0; i < value.size(); ++i)
            {
                if (i > 0) out_ += ',';
                auto scope = path_.Index(i);
                Value(value[i]);
            }
            out_ += ']';
        }
        else if constexpr (IsStringMap<T>::value)
        {
            out_ += '{';
            bool first = true;
            for (const auto& [key, element] : value)
            {
                if (!first) out_ += ',';
                first = false;
                AppendString(out_, key, error_);
                out_ += ':';
                auto scope = path_.Field(key);
                Value(element);
            }
            out_ += '}';
        }
        else
        {
            static_assert(HasFields<T>);
            out_ += '{';
            MemberWriter members{*this};
            // Fields is non-const so readers and writers share it; this writer only reads.
            const_cast<T&>(value).Fields(members);
            out_ += '}';
        }
    }

    // The first string the printer refused, if any.
    const std::optional<std::string>& error() const { return error_; }

private:
    struct MemberWriter
    {
        TextWriter& writer;
        bool first = true;
        template <class F> void operator()(const char* name, const F& field)
        {
            using Plain = std::remove_cv_t<F>;
            CheckSerialisable<Plain>();
            if (!first) writer.out_ += ',';
            first = false;
            AppendString(writer.out_, name, writer.error_);
            writer.out_ += ':';
            auto scope = writer.path_.Field(name);
            writer.Value(field);
        }
    };

    template <class T> void Integer(T value)
    {
        if constexpr (std::is_signed_v<T>)
            AppendSigned(static_cast<std::int64_t>(value));
        else
            AppendUnsigned(static_cast<std::uint64_t>(value));
    }
    void AppendSigned(std::int64_t value);
    void AppendUnsigned(std::uint64_t value);

    std::string& out_;
    JsonPath path_;
    std::optional<std::string> error_;
};

} // namespace Engine::Json::Detail
