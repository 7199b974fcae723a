#pragma once
// The base of everything the resources service loads from content/ and shares: settings assets,
// templates and text resources. One instance per file for the run, owned by the Resources service;
// other code refers to an asset by Handle<T> or AssetRef<T>, since it can be destroyed.
//
// OnEnable runs once the asset has been read (or created at run time), OnDisable when it is
// destroyed and at quit (after every scene's teardown).

#include "engine/core/Handle.h"

#include <string>

namespace Engine
{

class Resources;

class Asset : public HandleTarget
{
public:
    Asset() = default;
    ~Asset() override = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The file it was read from, relative to the content folder; empty for run-time instances.
    const std::string& path() const { return path_; }
    // The registered type name ("Norvale.Ads.AdsOverrides"), or the C++ name of an unregistered type.
    const std::string& typeName() const { return typeName_; }
    // Between its OnEnable and its OnDisable.
    bool enabled() const { return enabled_; }
    bool IsAlive() const { return !IsDead(); }

    virtual void OnEnable() {}
    virtual void OnDisable() {}

private:
    friend class Resources;
    std::string name_;
    std::string path_;
    std::string typeName_;
    bool enabled_ = false;
};

} // namespace Engine
