#pragma once
// Asset types of ".asset" files by the name the file's "type" member gives ("Norvale.Ads.AdsOverrides"):
// how to make one, read its fields (strictly, FieldReader.h) and copy them (for Resources::Instantiate).
// A type registers in one line beside its code, in its .cpp:
//
//     TOKIS_ASSET(Norvale::Ads::AdsOverrides, "Norvale.Ads.AdsOverrides");
//
// Every field type of a registered asset must be copy-assignable.

#include "engine/data/Asset.h"
#include "engine/data/FieldReader.h"
#include "engine/data/RegistrationMacros.h"

#include <atomic>
#include <concepts>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Engine
{

struct AssetTypeRegistration
{
    std::string name;
    const std::type_info* type = nullptr;
    std::unique_ptr<Asset> (*create)() = nullptr;
    std::shared_ptr<Asset> (*createShared)() = nullptr; // the same, in one allocation with its owner
    void (*readFields)(Asset&, const nlohmann::ordered_json& fields, FieldReadContext& ctx) = nullptr;
    // The "fields" object read from the text as its members come (unsuited unless the type is
    // plain, Detail::PlainRecord).
    Detail::StreamedRead (*readStreamed)(Asset&, Json::Detail::JsonTextParser& in,
                                         FieldReadContext& ctx) = nullptr;
    void (*copyFields)(const Asset& from, Asset& to) = nullptr;
    void (*describeFields)(const Asset&, FieldsDescription& into) = nullptr; // for tests comparing reads
};

// An asset type that reads its "fields" object from the text itself, found beside the type:
// `Detail::StreamedRead ReadStreamedFields(Json::Detail::JsonTextParser&, T&, FieldReadContext&)`.
// It answers read only where the general streamed read would read the same values (unsuited
// otherwise), and is taken instead of it.
template <class T>
concept ReadsOwnFieldsText = requires(Json::Detail::JsonTextParser& in, T& asset, FieldReadContext& ctx)
{
    {
        ReadStreamedFields(in, asset, ctx)
        } -> std::same_as<Detail::StreamedRead>;
};

namespace Detail
{

// Copies every field the visitor lists, by assignment: the source's fields are collected in
// order, then the copy's assigned from them in the same order.
struct FieldCollector
{
    std::vector<const void*> fields;
    template <class F> void operator()(const char*, F& field) { fields.push_back(&field); }
};
struct FieldAssigner
{
    const std::vector<const void*>& fields;
    std::size_t next = 0;
    template <class F> void operator()(const char*, F& field)
    {
        field = *static_cast<const F*>(fields[next++]);
    }
};

template <class T> void CopyFields(const T& from, T& to)
{
    if constexpr (HasFields<T>)
    {
        FieldCollector collector;
        const_cast<T&>(from).Fields(collector); // the collector only takes addresses
        FieldAssigner assigner{collector.fields};
        to.Fields(assigner);
    }
}

} // namespace Detail

class AssetTypeRegistry
{
public:
    static AssetTypeRegistry& Global();

    template <class T> const AssetTypeRegistration& Register(std::string name);

    const AssetTypeRegistration* Find(std::string_view name) const;
    const AssetTypeRegistration* Find(const std::type_info& type) const;
    std::vector<const AssetTypeRegistration*> All() const;
    const std::vector<std::string>& errors() const { return errors_; }

private:
    const AssetTypeRegistration& Insert(std::unique_ptr<AssetTypeRegistration> entry);

    std::vector<std::unique_ptr<AssetTypeRegistration>> entries_;
    std::vector<std::string> errors_;
    // The type last found by name: a part load's asset files are mostly of one type.
    mutable std::atomic<const AssetTypeRegistration*> lastFound_{nullptr};
};

template <class T> const AssetTypeRegistration& AssetTypeRegistry::Register(std::string name)
{
    static_assert(std::is_base_of_v<Asset, T>, "only assets register here");
    static_assert(std::is_default_constructible_v<T>, "a registered asset type is default-constructible");
    auto entry = std::make_unique<AssetTypeRegistration>();
    entry->name = std::move(name);
    entry->type = &typeid(T);
    entry->create = []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); };
    entry->createShared = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
    entry->readFields = [](Asset& a, const nlohmann::ordered_json& fields, FieldReadContext& ctx)
    { ReadFields(fields, static_cast<T&>(a), ctx); };
    entry->readStreamed = [](Asset& a, Json::Detail::JsonTextParser& in, FieldReadContext& ctx)
    {
        if constexpr (ReadsOwnFieldsText<T>)
            return ReadStreamedFields(in, static_cast<T&>(a), ctx);
        else
        {
            if (!Detail::PlainRecord<T>()) return Detail::StreamedRead::unsuited;
            return Detail::ReadStreamedText(in, static_cast<T&>(a), ctx);
        }
    };
    entry->copyFields = [](const Asset& from, Asset& to)
    { Detail::CopyFields(static_cast<const T&>(from), static_cast<T&>(to)); };
    entry->describeFields = [](const Asset& a, FieldsDescription& into)
    {
        if constexpr (HasFields<T>) Detail::DescribeValue(static_cast<const T&>(a), into);
    };
    return Insert(std::move(entry));
}

template <class T> struct AssetTypeRegistrar
{
    explicit AssetTypeRegistrar(const char* name) { AssetTypeRegistry::Global().Register<T>(name); }
};

} // namespace Engine

#define TOKIS_ASSET(Type, Name)                                                                              \
    static const ::Engine::AssetTypeRegistrar<Type> TOKIS_REGISTRATION_CONCAT(tokisAssetRegistrar_,          \
                                                                              __LINE__)(Name)
