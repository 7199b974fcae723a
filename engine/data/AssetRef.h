#pragma once
// A reference to an asset by its file path relative to the content folder, with extension
// ("Resources/Norvale/Ads/AdsOverrides.asset", "Templates/OptionButton.template"). Scene, template
// and asset files resolve it when they are read (a missing asset or one of another type is a load
// error); in JSON it is the path text, "" for none.
//
// The resolved asset is held weakly: once the asset is destroyed Get() is null.

#include "engine/core/Handle.h"
#include "engine/data/Asset.h"
#include "engine/data/JsonTraits.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace Engine
{

class Resources;

namespace Detail
{
// Resources::LoadFile, for this header not to need the service's.
Asset* LoadAssetFile(Resources& resources, std::string_view contentPath, std::string* error);
} // namespace Detail

template <class T> class AssetRef
{
public:
    AssetRef() = default;
    explicit AssetRef(std::string path) : path_(std::move(path)) {}
    AssetRef(T* asset);

    const std::string& path() const { return path_; }
    T* Get() const { return handle_.Get(); }
    T* operator->() const { return Get(); }
    // Liveness: refers to an asset that is loaded and not destroyed.
    explicit operator bool() const { return Get() != nullptr; }
    bool empty() const { return path_.empty() && !handle_; }

    // Loads the path through `resources` (once loaded, the shared instance); null when missing or
    // of another type.
    T* Resolve(Resources& resources, std::string* error = nullptr);
    void Set(T* asset, std::string path)
    {
        handle_ = Handle<T>(asset);
        path_ = std::move(path);
    }

private:
    std::string path_;
    Handle<T> handle_;
};

template <class T> struct IsAssetRef : std::false_type
{
};
template <class T> struct IsAssetRef<AssetRef<T>> : std::true_type
{
};

template <class T> AssetRef<T>::AssetRef(T* asset) : handle_(asset)
{
    if (asset) path_ = asset->path();
}

template <class T> T* AssetRef<T>::Resolve(Resources& resources, std::string* error)
{
    if (T* live = Get()) return live;
    handle_.Reset();
    if (path_.empty()) return nullptr;
    T* asset = dynamic_cast<T*>(Detail::LoadAssetFile(resources, path_, error));
    handle_ = Handle<T>(asset);
    return asset;
}

} // namespace Engine

namespace Engine::Json
{

// Read keeps the path only; resolving needs the resources service (scene and asset reading do it).
template <class T> struct JsonTraits<AssetRef<T>>
{
    static void Write(const AssetRef<T>& ref, nlohmann::ordered_json& out, JsonPath&) { out = ref.path(); }
    static void Read(const nlohmann::ordered_json& in, AssetRef<T>& ref, JsonPath& path)
    {
        Detail::RequireKind(in, path, nlohmann::ordered_json::value_t::string, "string");
        ref = AssetRef<T>(in.get<std::string>());
    }
};

} // namespace Engine::Json
