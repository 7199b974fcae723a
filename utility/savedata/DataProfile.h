#pragma once
// A save profile: values under text keys (an int, a float, a text or a bool each) kept in memory
// and written to one file by the save-file functions (DataIOUtility.h), handed out and kept by a
// data manager (DataManager.h, MultiDataManager.h).
//
// The persisted form is the member "keyedData", an array of {"key", "type", "data"} rows with the
// value as text (KeyedText.h), then a subclass's own fields. A subclass lists its fields after the
// base's and overrides the two JSON hooks, plus ProcessPreSerialisation / ProcessPostDeserialisation
// when it prepares fields of its own (calling the base versions):
//
//     class PlayerProfile : public DataProfile
//     {
//     public:
//         int level = 0;
//         template <class V> void Fields(V& v) { DataProfile::Fields(v); v("level", level); }
//         nlohmann::ordered_json PersistedJson() override { return Engine::Json::ToJson(*this); }
//         void ReadPersistedJson(const nlohmann::ordered_json& j) override { Engine::Json::FromJson(j,
//         *this); }
//     };
//
// Keys may not be null here (a string_view always has a text), so the null-key failures have no
// counterpart; a text written through the keyed interface is always a text.

#include "engine/data/SettingsAsset.h"
#include "utility/data/IKeyedData.h"
#include "utility/savedata/KeyedDataType.h"

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Norvale::SaveData
{

class DataProfile : public Engine::SettingsAsset, public Utility::IKeyedData
{
public:
    using OnSaveProfileDel = std::function<bool(DataProfile&)>;

    struct KeyedData
    {
        std::string key;
        KeyedDataType type = KeyedDataType::Int;
        std::string data;
        template <class V> void Fields(V& v)
        {
            v("key", key);
            v("type", type);
            v("data", data);
        }
    };

    struct TypedData
    {
        KeyedDataType type = KeyedDataType::Int;
        std::variant<int, float, std::string, bool> data;
    };

    std::vector<KeyedData> keyedData;

    template <class V> void Fields(V& v) { v("keyedData", keyedData); }

    bool ContainsKey(std::string_view _key) override;
    bool DeleteKey(std::string_view _key) override;
    void ClearKeys() override;
    int ReadKeyedInt(std::string_view _key, int _defaultValue = 0) override;
    float ReadKeyedFloat(std::string_view _key, float _defaultValue = 0) override;
    std::string ReadKeyedString(std::string_view _key, std::string_view _defaultValue = "") override;
    bool ReadKeyedBool(std::string_view _key, bool _defaultValue = false) override;
    bool WriteKey(std::string_view _key, int _value) override;
    bool WriteKey(std::string_view _key, float _value) override;
    bool WriteKey(std::string_view _key, std::string_view _value) override;
    bool WriteKey(std::string_view _key, bool _value) override;
    using IKeyedData::WriteKey;

    // keyedData from the live values.
    virtual void ProcessPreSerialisation();
    // The live values from keyedData; unreadable rows are logged and skipped.
    virtual void ProcessPostDeserialisation();

    // The persisted fields as JSON, and read back over this profile (absent members keep their values).
    virtual nlohmann::ordered_json PersistedJson();
    virtual void ReadPersistedJson(const nlohmann::ordered_json& json);

    // Calls every save handler once, in order; true when any answered true. No handler: false.
    bool SaveProfile();
    // Handlers are told apart by the token Add answers.
    std::size_t AddOnSaveProfile(OnSaveProfileDel handler);
    void RemoveOnSaveProfile(std::size_t token);
    std::size_t SaveHandlerCount() const { return onSaveProfile_.size(); }

    bool IsManaged() const { return isManaged_; }
    void SetIsManaged(bool managed) { isManaged_ = managed; }

    // "<name> (<class>)", as log lines name the profile.
    std::string DisplayText() const;

private:
    // Keys in the order they were first written, so files come out the same for the same history.
    struct LookupMap
    {
        std::unordered_map<std::string, TypedData> values;
        std::vector<std::string> order;
        void Set(std::string_view key, TypedData data);
    };
    LookupMap& Lookup();
    void RegenerateKeyedDataLookup();
    void SerialiseKeyedData();

    std::optional<LookupMap> keyedDataLookup_;
    std::vector<std::pair<std::size_t, OnSaveProfileDel>> onSaveProfile_;
    std::size_t nextToken_ = 1;
    bool isManaged_ = false;
};

} // namespace Norvale::SaveData
