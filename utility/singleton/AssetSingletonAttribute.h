#pragma once
// Where and how an AssetSingleton<T> loads its asset. A derived class declares it as a static
// member function:
//
//     static Norvale::Singleton::AssetSingletonAttribute Descriptor()
//     {
//         Norvale::Singleton::AssetSingletonAttribute d("Norvale/Ads/AdsOverrides");
//         d.DuplicateAsset = true;
//         return d;
//     }

#include <string>
#include <utility>

namespace Norvale::Singleton
{

class AssetSingletonAttribute final
{
public:
    // Relative to content/Resources, without extension.
    explicit AssetSingletonAttribute(std::string resourcesPath) : resourcesPath_(std::move(resourcesPath)) {}

    const std::string& ResourcesPath() const { return resourcesPath_; }

    // No asset found: make one with the class's defaults.
    bool CreateDefaultAsset = false;
    // Answer a run-time copy, so run-time changes never reach the shipped asset.
    bool DuplicateAsset = false;

private:
    std::string resourcesPath_;
};

} // namespace Norvale::Singleton
