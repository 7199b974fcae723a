/*
 * Turns a JSON run script into a StandInScript and rejects anything it does not recognise with a
 * ScriptError that names the source and the member's path. Each record type lists its members in a
 * Fields method; Reader is passed to it, reads each member by its C++ type and recurses into
 * nested records and arrays. Members left out of the JSON keep the defaults of the C++ types.
 */
#include "sdk/script/StandInScript.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Sdk
{
namespace
{

using Json = nlohmann::json;

// Serves one JSON object: Fields calls it once per member, and RejectUnknown then needs the
// complete list of names, so it must come last.
class Reader
{
public:
    // The source and the object are held by reference and must outlive the reader; ReadRecord
    // keeps it on the stack for that reason.
    Reader(const std::string& source, const Json& object, std::string path)
        : source_(source), object_(object), path_(std::move(path))
    {
    }

    template <class T> void operator()(const char* name, T& field)
    {
        // Noted even when the member is absent. The pointer is stored, not the text, so the name
        // must live as long as the reader.
        known_.push_back(name);
        if (auto it = object_.find(name); it != object_.end()) Read(*it, field, Child(name));
    }

    void operator()(const char* name, std::string& field, const std::vector<const char*>& choices)
    {
        (*this)(name, field);
        // Checks the field and not the JSON, so a default outside the choices is refused too when
        // the member is absent.
        if (std::none_of(choices.begin(), choices.end(), [&](const char* c) { return field == c; }))
        {
            std::string list;
            for (const char* c : choices)
                list += (list.empty() ? "" : ", ") + std::string(c);
            Fail(Child(name), "one of " + list + " (got \"" + field + "\")");
        }
    }

    // After the fields: a member that names none of them.
    void RejectUnknown() const
    {
        // Catches misspelt members, which would otherwise leave a default in force without a word.
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (std::none_of(known_.begin(), known_.end(), [&](const char* k) { return it.key() == k; }))
                throw ScriptError(source_ + ": unknown member '" + Child(it.key()) + "'");
    }

    // Static so that the top level, which has no reader yet, and nested records go through the
    // same steps.
    template <class T>
    static void ReadRecord(const std::string& source, const Json& json, T& record, const std::string& path)
    {
        if (!json.is_object()) Fail(source, path, "an object");
        Reader reader(source, json, path);
        record.Fields(reader);
        reader.RejectUnknown();
    }

private:
    std::string Child(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }

    [[noreturn]] static void Fail(const std::string& source, const std::string& path,
                                  const std::string& expected)
    {
        throw ScriptError(source + ": member '" + path + "' must be " + expected);
    }
    [[noreturn]] void Fail(const std::string& path, const std::string& expected) const
    {
        Fail(source_, path, expected);
    }

    void Read(const Json& json, bool& field, const std::string& path) const
    {
        if (!json.is_boolean()) Fail(path, "a boolean");
        field = json.get<bool>();
    }
    void Read(const Json& json, double& field, const std::string& path) const
    {
        // Accepts whole numbers as well, so 5 and 5.0 read the same.
        if (!json.is_number()) Fail(path, "a number");
        field = json.get<double>();
    }
    void Read(const Json& json, std::string& field, const std::string& path) const
    {
        if (!json.is_string()) Fail(path, "a string");
        field = json.get<std::string>();
    }
    void Read(const Json& json, std::optional<double>& field, const std::string& path) const
    {
        // An explicit null clears a default value, whereas leaving the member out keeps it.
        if (json.is_null())
            field.reset();
        else if (!json.is_number())
            Fail(path, "a number or null");
        else
            field = json.get<double>();
    }
    template <class T> void Read(const Json& json, std::vector<T>& field, const std::string& path) const
    {
        if (!json.is_array()) Fail(path, "an array");
        // A list in the script replaces the default entries instead of adding to them.
        field.clear();
        for (std::size_t i = 0; i < json.size(); ++i)
        {
            T element{};
            // The index goes into the path, so a bad value in the second entry of list is reported
            // under list[1]. The element type picks the overload, which allows lists of records.
            Read(json[i], element, path + "[" + std::to_string(i) + "]");
            field.push_back(std::move(element));
        }
    }
    // Chosen only for types whose Fields accepts a Reader, which keeps it apart from the overloads
    // for plain values.
    template <class T>
    requires requires(T& t, Reader& r) { t.Fields(r); }
    void Read(const Json& json, T& field, const std::string& path) const
    {
        ReadRecord(source_, json, field, path);
    }

    const std::string& source_;
    const Json& object_;
    std::string path_;
    std::vector<const char*> known_;
};

} // namespace

StandInScript ParseStandInScript(const std::string& text, const std::string& source)
{
    Json json;
    try
    {
        // Syntax errors are turned into ScriptError, so callers have one type to catch for bad
        // text and bad members.
        json = Json::parse(text);
    }
    catch (const Json::parse_error& e)
    {
        throw ScriptError(source + ": not valid JSON: " + e.what());
    }
    StandInScript script;
    // Tested here although ReadRecord tests it too, because at the top level the path is empty and
    // its message would name no member.
    if (!json.is_object()) throw ScriptError(source + ": the script must be a JSON object");
    Reader::ReadRecord(source, json, script, "");
    return script;
}

StandInScript ReadStandInScript(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened is reported with the system's reason, under the same path that
    // later serves as the source in parse errors.
    if (!in) throw ScriptError(path + ": cannot read: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ScriptError(path + ": cannot read: " + std::strerror(errno));
    return ParseStandInScript(text.str(), path);
}

} // namespace Sdk
