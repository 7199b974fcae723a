#pragma once
// The base of everything the resources service loads from content/ and shares: settings assets,
// templates and text resources. One instance per file for the run, owned by the Resources service;
// other code refers to an asset by Handle<T> or AssetRef<T>, since it can be destroyed.
//
// OnEnable runs once the asset has been read (or created at run time), OnDisable when it is
// destroyed and at quit (after every scene's teardown).
//
// The Resources service holds its assets by shared ownership, so engine code whose run-time API
// takes an asset as std::shared_ptr (a director's timeline, a renderer's material) can share a
// loaded one with SharedAsset: destroying it then kills its handles and disables it, while the
// memory lives on for the holders that still use it.

#include "engine/core/Handle.h"

#include <memory>
#include <string>

namespace Engine
{

class Resources;

class Asset : public HandleTarget, public std::enable_shared_from_this<Asset>
{
public:
    Asset() = default;
    ~Asset() override = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The file it was read from, relative to the content folder; empty for run-time instances.
    const std::string& path() const { return path_; }
    // The registered type name ("Norvale.Ads.AdsOverrides"), or the C++ name of an unregistered type.
    const std::string& typeName() const { return registeredTypeName_ ? *registeredTypeName_ : typeName_; }
    // Between its OnEnable and its OnDisable.
    bool enabled() const { return enabled_; }
    bool IsAlive() const { return !IsDead(); }

    virtual void OnEnable() {}
    virtual void OnDisable() {}

private:
    friend class Resources;
    std::string name_;
    std::string path_;
    const std::string* registeredTypeName_ = nullptr; // a registration's name, which outlives assets
    std::string typeName_;                            // otherwise
    bool enabled_ = false;
};

// The asset under shared ownership (the Resources service's, or the std::shared_ptr it was made
// by); null for null and for an asset that no shared_ptr owns.
template <class T> std::shared_ptr<T> SharedAsset(T* asset)
{
    if (!asset) return nullptr;
    auto owner = asset->weak_from_this().lock();
    if (!owner) return nullptr;
    return std::shared_ptr<T>(std::move(owner), asset);
}

} // namespace Engine
