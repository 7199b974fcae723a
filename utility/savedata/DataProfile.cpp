/*
 * Keeps typed values in a lookup map and converts them to and from the text rows of keyedData. The
 * map is built from the rows on first use; after that, reads, writes and deletions touch only the
 * map, and the rows stay stale until ProcessPreSerialisation rewrites them. The JSON hooks work on
 * the rows, not the map, so ProcessPreSerialisation has to run before PersistedJson and
 * ProcessPostDeserialisation after ReadPersistedJson. Saving is left to the registered handlers.
 */
#include "utility/savedata/DataProfile.h"

#include "engine/core/Log.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/Json.h"
#include "utility/savedata/KeyedText.h"
#include "utility/savedata/ProfileClass.h"
#include "utility/singleton/TypeNames.h"

#include <algorithm>

namespace Norvale::SaveData
{

void DataProfile::LookupMap::Set(std::string_view key, TypedData data)
{
    // An overwritten key keeps its place, even when its kind changes, because only a newly
    // inserted key is appended; order therefore holds each key once.
    auto [it, added] = values.insert_or_assign(std::string(key), std::move(data));
    if (added) order.push_back(it->first);
}

DataProfile::LookupMap& DataProfile::Lookup()
{
    if (!keyedDataLookup_) RegenerateKeyedDataLookup();
    return *keyedDataLookup_;
}

bool DataProfile::ContainsKey(std::string_view _key)
{
    return Lookup().values.contains(std::string(_key));
}

bool DataProfile::DeleteKey(std::string_view _key)
{
    LookupMap& map = Lookup();
    if (!map.values.erase(std::string(_key))) return false;
    // Both containers must lose the key together: SerialiseKeyedData calls values.at for each
    // entry of order and would throw on a leftover.
    map.order.erase(std::find(map.order.begin(), map.order.end(), _key));
    return true;
}

void DataProfile::ClearKeys()
{
    Lookup();
    // An empty map, not an empty optional, is what clears the profile: without a map the next
    // Lookup would read the old keyedData rows back in.
    keyedDataLookup_.emplace();
}

namespace
{
template <class T>
T ReadAs(std::unordered_map<std::string, DataProfile::TypedData>& values, std::string_view key, T fallback)
{
    auto it = values.find(std::string(key));
    if (it == values.end()) return fallback;
    // get_if gives null when the variant holds another kind, so nothing is converted: an int 5
    // read as a float yields the fallback.
    if (const T* value = std::get_if<T>(&it->second.data)) return *value;
    return fallback;
}
} // namespace

int DataProfile::ReadKeyedInt(std::string_view _key, int _defaultValue)
{
    return ReadAs(Lookup().values, _key, _defaultValue);
}

float DataProfile::ReadKeyedFloat(std::string_view _key, float _defaultValue)
{
    return ReadAs(Lookup().values, _key, _defaultValue);
}

std::string DataProfile::ReadKeyedString(std::string_view _key, std::string_view _defaultValue)
{
    // The default is made a std::string so that T matches the variant's text alternative; a
    // string_view is not one of them.
    return ReadAs(Lookup().values, _key, std::string(_defaultValue));
}

bool DataProfile::ReadKeyedBool(std::string_view _key, bool _defaultValue)
{
    return ReadAs(Lookup().values, _key, _defaultValue);
}

bool DataProfile::WriteKey(std::string_view _key, int _value)
{
    Lookup().Set(_key, {KeyedDataType::Int, _value});
    return true;
}

bool DataProfile::WriteKey(std::string_view _key, float _value)
{
    Lookup().Set(_key, {KeyedDataType::Float, _value});
    return true;
}

bool DataProfile::WriteKey(std::string_view _key, std::string_view _value)
{
    Lookup().Set(_key, {KeyedDataType::String, std::string(_value)});
    return true;
}

bool DataProfile::WriteKey(std::string_view _key, bool _value)
{
    Lookup().Set(_key, {KeyedDataType::Bool, _value});
    return true;
}

void DataProfile::ProcessPreSerialisation()
{
    // SerialiseKeyedData dereferences the optional without a check, so the map has to exist first.
    Lookup();
    SerialiseKeyedData();
}

void DataProfile::ProcessPostDeserialisation()
{
    RegenerateKeyedDataLookup();
}

void DataProfile::SerialiseKeyedData()
{
    const LookupMap& map = *keyedDataLookup_;
    keyedData.clear();
    keyedData.reserve(map.order.size());
    for (const std::string& key : map.order)
    {
        const TypedData& typed = map.values.at(key);
        std::string text;
        // The tag and the variant must agree, as std::get throws on a mismatch; the WriteKey
        // overloads set both together.
        switch (typed.type)
        {
        case KeyedDataType::Int:
            text = IntToText(std::get<int>(typed.data));
            break;
        case KeyedDataType::Float:
            text = FloatToText(std::get<float>(typed.data));
            break;
        case KeyedDataType::String:
            text = std::get<std::string>(typed.data);
            break;
        case KeyedDataType::Bool:
            text = BoolToText(std::get<bool>(typed.data));
            break;
        }
        keyedData.push_back({key, typed.type, std::move(text)});
    }
}

void DataProfile::RegenerateKeyedDataLookup()
{
    // Filled aside and moved in at the end, where it replaces every live value, including those
    // written since the last serialisation.
    LookupMap map;
    map.values.reserve(keyedData.size());
    const std::string self = DisplayText();
    for (const KeyedData& row : keyedData)
    {
        // The first readable row wins. A row that failed to parse was never stored, so int rows
        // "x" and then "2" under one key give 2 and no duplicate error.
        if (auto it = map.values.find(row.key); it != map.values.end())
        {
            std::string kept;
            std::visit(
                [&](const auto& v)
                {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, int>)
                        kept = IntToText(v);
                    else if constexpr (std::is_same_v<V, float>)
                        kept = FloatToText(v);
                    else if constexpr (std::is_same_v<V, bool>)
                        kept = BoolToText(v);
                    else
                        kept = v;
                },
                it->second.data);
            Engine::Log::Error(
                "{0} contains a duplicate key value '{1}'. The following value '{2}' will be dropped "
                "in favour of {3}",
                self, row.key, row.data, kept);
            continue;
        }
        auto unreadable = [&](const char* kind)
        {
            Engine::Log::Error(
                "{0} failed to parse the data '{1}' stored under the key '{2}' to {3}. Skipping", self,
                row.data, row.key, kind);
        };
        switch (row.type)
        {
        case KeyedDataType::Int:
            if (auto v = ParseIntText(row.data))
                map.Set(row.key, {row.type, *v});
            else
                unreadable("an integer");
            break;
        case KeyedDataType::Float:
            if (auto v = ParseFloatText(row.data))
                map.Set(row.key, {row.type, *v});
            else
                unreadable("a float");
            break;
        case KeyedDataType::String:
            map.Set(row.key, {row.type, row.data});
            break;
        case KeyedDataType::Bool:
            if (auto v = ParseBoolText(row.data))
                map.Set(row.key, {row.type, *v});
            else
                unreadable("a bool");
            break;
        // The enum can hold a number outside its named kinds, such as 9, so the row is logged with
        // that number and dropped.
        default:
            Engine::Log::Error("{0} contains the keyed data '{1}' with an unknown data type {2}. Skipping",
                               self, row.key, static_cast<int>(row.type));
        }
    }
    keyedDataLookup_ = std::move(map);
}

nlohmann::ordered_json DataProfile::PersistedJson()
{
    // Fields is a template and cannot be virtual, so only the fields of DataProfile are visited
    // here; a subclass that does not override this loses its own.
    return Engine::Json::ToJson(*this);
}

void DataProfile::ReadPersistedJson(const nlohmann::ordered_json& json)
{
    Engine::Json::FromJson(json, *this);
}

bool DataProfile::SaveProfile()
{
    if (onSaveProfile_.empty()) return false;
    bool any = false;
    auto handlers = onSaveProfile_; // a handler may remove itself
    // The handler stands left of the || so that it runs even when any is already true; swapped,
    // the first success would skip the rest. As the loop walks a copy, a handler removed during
    // the pass is still called in it.
    for (auto& [token, handler] : handlers)
        any = handler(*this) || any;
    return any;
}

std::size_t DataProfile::AddOnSaveProfile(OnSaveProfileDel handler)
{
    onSaveProfile_.emplace_back(nextToken_, std::move(handler));
    // Answers the token just stored and moves on, so a removed handler's token is not handed to
    // the next one.
    return nextToken_++;
}

void DataProfile::RemoveOnSaveProfile(std::size_t token)
{
    std::erase_if(onSaveProfile_, [&](const auto& entry) { return entry.first == token; });
}

std::string DataProfile::DisplayText() const
{
    const ProfileClass* cls = ProfileClass::Of(*this);
    return name() + " (" + (cls ? cls->fullName : Singleton::FullTypeName(typeid(*this))) + ")";
}

} // namespace Norvale::SaveData

TOKIS_ASSET(Norvale::SaveData::DataProfile, "Norvale.SaveData.DataProfile");
TOKIS_PROFILE(Norvale::SaveData::DataProfile, "Norvale.SaveData.DataProfile", "Norvale.Utilities");
