/*
 * Walks the parsed text with the record's own Fields list, so each member is read separately and a
 * failure adds a problem line without stopping the rest. Nested records and lists of records are
 * entered recursively, sharing one path and one problem list. Other values go to the strict
 * reader, whose error is caught per member.
 */
#include "game/progression/PlayerSaveDataReader.h"

#include "engine/data/Json.h"

#include <type_traits>

namespace
{

using Engine::Json::JsonPath;
using Json = nlohmann::ordered_json;

template <class T> struct IsRecordList : std::false_type
{
};
// Lists of plain values do not match, so they are read whole: one bad string leaves the entire
// list at its default.
template <Engine::HasFields T, class A> struct IsRecordList<std::vector<T, A>> : std::true_type
{
};

class LenientReader
{
public:
    LenientReader(const Json& in, JsonPath& path, std::vector<std::string>& problems)
        : in_(in), path_(path), problems_(problems)
    {
    }

    template <class F> void operator()(const char* name, F& field)
    {
        auto member = in_.find(name);
        // A missing member is no problem; the field keeps its value.
        if (member == in_.end()) return;
        auto scope = path_.Field(name);
        Read(*member, field);
    }

private:
    template <class F> void Read(const Json& value, F& field)
    {
        if constexpr (Engine::HasFields<F>)
        {
            if (value.is_object())
            {
                LenientReader inner(value, path_, problems_);
                field.Fields(inner);
                return;
            }
        }
        else if constexpr (IsRecordList<F>::value)
        {
            if (value.is_array())
            {
                // Built apart from the field, so the stored elements replace its old content
                // instead of adding to it.
                F list;
                for (std::size_t i = 0; i < value.size(); ++i)
                {
                    auto scope = path_.Index(i);
                    if (!value[i].is_object())
                    {
                        problems_.push_back(path_.Describe() + ": expected object; the element is left out");
                        continue;
                    }
                    typename F::value_type element{};
                    Read(value[i], element);
                    list.push_back(std::move(element));
                }
                field = std::move(list);
                return;
            }
        }
        // Records and lists whose value is of the wrong kind also land here, so the strict reader
        // words the error.
        try
        {
            // Reading into a copy keeps a half-finished read out of the field.
            F read = field;
            Engine::Json::JsonTraits<F>::Read(value, read, path_);
            field = std::move(read);
        }
        catch (const Engine::Json::JsonError& e)
        {
            problems_.push_back(e.what());
        }
    }

    const Json& in_;
    JsonPath& path_;
    std::vector<std::string>& problems_;
};

} // namespace

std::vector<std::string> PlayerSaveDataReader::Read(std::string_view text, PlayerSaveData& record)
{
    const Json json = Engine::Json::Detail::ParseText(text);
    JsonPath path;
    if (!json.is_object()) path.Fail("expected object, got " + std::string(json.type_name()));
    std::vector<std::string> problems;
    LenientReader reader(json, path, problems);
    record.Fields(reader);
    return problems;
}
