#pragma once
// How one C++ type is written to and read from JSON; the serialiser's customisation point.
//
// Built in: bool (true/false), every integer type (JSON integers), enums (their underlying integer; any
// value in range is accepted, named or not), float and double, std::string, std::vector<T> (arrays),
// std::map<std::string, T> (objects, one member per entry, written in key order) and records with
// Fields (objects, members in the order the visitor lists them).
//
// Another type plugs in by specialising the template with two static functions:
//
//     template <> struct Engine::Json::JsonTraits<Colour>
//     {
//         static void Write(const Colour& value, nlohmann::ordered_json& out, JsonPath& path);
//         static void Read(const nlohmann::ordered_json& in, Colour& value, JsonPath& path);
//     };
//
// Write receives `out` as null and assigns it; it must not throw for bad values but log them (naming
// path.Describe()) and write something readable. Read either fills `value` completely or calls
// path.Fail("expected ..., got ...") which throws JsonError naming the field. `path` names the value
// being handled; a type with parts steps into them with path.Field(name) / path.Index(i) scopes.
//
// Number rules: a float is written as the shortest decimal that reads back as the same float (0.1f is 0.1,
// not 0.10000000149011612), a double likewise; floats are stored as JSON doubles, so a whole value prints
// with a fraction (1.0f is 1.0). NaN and infinities are logged as errors and written as 0.0. An integer
// field accepts integers and integral numbers (3.0) within its range; a float or double field accepts any
// JSON number within its range. null is never accepted, not even for records or arrays: an absent
// member is how a text keeps a default, and null more likely marks a broken writer.

#include "engine/data/Fields.h"
#include "engine/data/JsonPath.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine::Json
{

// Has no members: a type without a specialisation is not serialisable.
template <class T> struct JsonTraits
{
};

template <class T>
concept JsonSerialisable = requires(const T& constValue, T& value, nlohmann::ordered_json& out,
                                    const nlohmann::ordered_json& in, JsonPath& path)
{
    JsonTraits<T>::Write(constValue, out, path);
    JsonTraits<T>::Read(in, value, path);
};

namespace Detail
{

// "integer", "number", "string", "boolean", "null", "array" or "object".
const char* TypeName(const nlohmann::ordered_json& value);

std::int64_t ReadSigned(const nlohmann::ordered_json& in, const JsonPath& path, std::int64_t min,
                        std::int64_t max);
std::uint64_t ReadUnsigned(const nlohmann::ordered_json& in, const JsonPath& path, std::uint64_t max);
void WriteFloat(float value, nlohmann::ordered_json& out, const JsonPath& path);
void WriteDouble(double value, nlohmann::ordered_json& out, const JsonPath& path);
// The double that WriteFloat / WriteDouble store (a non-finite value is logged and becomes 0).
double WrittenFloat(float value, const JsonPath& path);
double WrittenDouble(double value, const JsonPath& path);
float ReadFloat(const nlohmann::ordered_json& in, const JsonPath& path);
// The float a finite JSON double reads as; false outside the float range.
bool FloatFromDouble(double value, float& out);
double ReadDouble(const nlohmann::ordered_json& in, const JsonPath& path);
void RequireKind(const nlohmann::ordered_json& in, const JsonPath& path, nlohmann::ordered_json::value_t kind,
                 const char* expected);

template <class F> void CheckSerialisable()
{
    static_assert(JsonSerialisable<F>,
                  "this field type cannot be written to JSON: give it Fields or specialise JsonTraits");
}

class FieldWriter
{
public:
    FieldWriter(nlohmann::ordered_json& out, JsonPath& path) : out_(out), path_(path) {}

    template <class F> void operator()(const char* name, const F& field)
    {
        using Plain = std::remove_cv_t<F>;
        CheckSerialisable<Plain>();
        auto scope = path_.Field(name);
        JsonTraits<Plain>::Write(field, out_[name], path_);
    }

private:
    nlohmann::ordered_json& out_;
    JsonPath& path_;
};

class FieldReader
{
public:
    FieldReader(const nlohmann::ordered_json& in, JsonPath& path) : in_(in), path_(path) {}

    // A member the text does not have leaves the field as it is.
    template <class F> void operator()(const char* name, F& field)
    {
        CheckSerialisable<F>();
        auto member = in_.find(name);
        if (member == in_.end()) return;
        auto scope = path_.Field(name);
        JsonTraits<F>::Read(*member, field, path_);
    }

private:
    const nlohmann::ordered_json& in_;
    JsonPath& path_;
};

} // namespace Detail

template <> struct JsonTraits<bool>
{
    using BuiltIn = void; // written straight to text by JsonTextWriter.h
    static void Write(bool value, nlohmann::ordered_json& out, JsonPath&) { out = value; }
    static void Read(const nlohmann::ordered_json& in, bool& value, JsonPath& path)
    {
        Detail::RequireKind(in, path, nlohmann::ordered_json::value_t::boolean, "boolean");
        value = in.get<bool>();
    }
};

template <class T>
requires std::integral<T> &&(!std::same_as<T, bool>)struct JsonTraits<T>
{
    using BuiltIn = void;
    static void Write(T value, nlohmann::ordered_json& out, JsonPath&)
    {
        if constexpr (std::is_signed_v<T>)
            out = static_cast<std::int64_t>(value);
        else
            out = static_cast<std::uint64_t>(value);
    }
    static void Read(const nlohmann::ordered_json& in, T& value, JsonPath& path)
    {
        using Limits = std::numeric_limits<T>;
        if constexpr (std::is_signed_v<T>)
            value = static_cast<T>(Detail::ReadSigned(in, path, Limits::min(), Limits::max()));
        else
            value = static_cast<T>(Detail::ReadUnsigned(in, path, Limits::max()));
    }
};

template <class T>
requires std::is_enum_v<T>
struct JsonTraits<T>
{
    using BuiltIn = void;
    using Underlying = std::underlying_type_t<T>;
    static void Write(T value, nlohmann::ordered_json& out, JsonPath& path)
    {
        JsonTraits<Underlying>::Write(static_cast<Underlying>(value), out, path);
    }
    static void Read(const nlohmann::ordered_json& in, T& value, JsonPath& path)
    {
        Underlying raw{};
        JsonTraits<Underlying>::Read(in, raw, path);
        value = static_cast<T>(raw);
    }
};

template <> struct JsonTraits<float>
{
    using BuiltIn = void;
    static void Write(float value, nlohmann::ordered_json& out, JsonPath& path)
    {
        Detail::WriteFloat(value, out, path);
    }
    static void Read(const nlohmann::ordered_json& in, float& value, JsonPath& path)
    {
        value = Detail::ReadFloat(in, path);
    }
};

template <> struct JsonTraits<double>
{
    using BuiltIn = void;
    static void Write(double value, nlohmann::ordered_json& out, JsonPath& path)
    {
        Detail::WriteDouble(value, out, path);
    }
    static void Read(const nlohmann::ordered_json& in, double& value, JsonPath& path)
    {
        value = Detail::ReadDouble(in, path);
    }
};

template <> struct JsonTraits<std::string>
{
    using BuiltIn = void;
    static void Write(const std::string& value, nlohmann::ordered_json& out, JsonPath&) { out = value; }
    static void Read(const nlohmann::ordered_json& in, std::string& value, JsonPath& path)
    {
        Detail::RequireKind(in, path, nlohmann::ordered_json::value_t::string, "string");
        value = in.get_ref<const std::string&>();
    }
};

// The array replaces the whole list; each element starts from its type's defaults, not from the element
// that was there, and the list is only swapped in once every element has been read.
template <class T, class Allocator> struct JsonTraits<std::vector<T, Allocator>>
{
    using BuiltIn = void;
    static void Write(const std::vector<T, Allocator>& list, nlohmann::ordered_json& out, JsonPath& path)
    {
        Detail::CheckSerialisable<T>();
        out = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            auto scope = path.Index(i);
            nlohmann::ordered_json element;
            JsonTraits<T>::Write(list[i], element, path);
            out.push_back(std::move(element));
        }
    }
    static void Read(const nlohmann::ordered_json& in, std::vector<T, Allocator>& list, JsonPath& path)
    {
        Detail::CheckSerialisable<T>();
        Detail::RequireKind(in, path, nlohmann::ordered_json::value_t::array, "array");
        std::vector<T, Allocator> result;
        result.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            auto scope = path.Index(i);
            T element{};
            JsonTraits<T>::Read(in[i], element, path);
            result.push_back(std::move(element));
        }
        list = std::move(result);
    }
};

// Like arrays, the object replaces the whole map.
template <class T, class Compare, class Allocator>
struct JsonTraits<std::map<std::string, T, Compare, Allocator>>
{
    using BuiltIn = void;
    using Map = std::map<std::string, T, Compare, Allocator>;
    static void Write(const Map& map, nlohmann::ordered_json& out, JsonPath& path)
    {
        Detail::CheckSerialisable<T>();
        out = nlohmann::ordered_json::object();
        for (const auto& [key, value] : map)
        {
            auto scope = path.Field(key);
            JsonTraits<T>::Write(value, out[key], path);
        }
    }
    static void Read(const nlohmann::ordered_json& in, Map& map, JsonPath& path)
    {
        Detail::CheckSerialisable<T>();
        Detail::RequireKind(in, path, nlohmann::ordered_json::value_t::object, "object");
        Map result;
        for (const auto& [key, value] : in.items())
        {
            auto scope = path.Field(key);
            T element{};
            JsonTraits<T>::Read(value, element, path);
            result.emplace(key, std::move(element));
        }
        map = std::move(result);
    }
};

// Members missing from the text keep the record's current values; unknown members are ignored. A failed
// read may leave earlier fields of the record already updated.
template <HasFields T> struct JsonTraits<T>
{
    using BuiltIn = void;
    static void Write(const T& record, nlohmann::ordered_json& out, JsonPath& path)
    {
        out = nlohmann::ordered_json::object();
        Detail::FieldWriter writer(out, path);
        // Fields is non-const so readers and writers share it; the writer only reads.
        const_cast<T&>(record).Fields(writer);
    }
    static void Read(const nlohmann::ordered_json& in, T& record, JsonPath& path)
    {
        Detail::RequireKind(in, path, nlohmann::ordered_json::value_t::object, "object");
        Detail::FieldReader reader(in, path);
        record.Fields(reader);
    }
};

} // namespace Engine::Json
