#pragma once
// The base of a settings asset of which one copy serves the whole program, loaded on first use from
// the resource path its descriptor names (AssetSingletonAttribute.h), under content/Resources:
//
//     class AdsOverrides : public Norvale::Singleton::AssetSingleton<AdsOverrides>
//     {
//     public:
//         static Norvale::Singleton::AssetSingletonAttribute Descriptor();
//         template <class V> void Fields(V& v) { ... }
//     };
//     TOKIS_ASSET(AdsOverrides, "Norvale.Ads.AdsOverrides");  // in its .cpp
//
// `Instance` answers the cached asset (a run-time copy when DuplicateAsset is set, else the shared
// loaded asset); a missing asset, one of another type or a file that does not read gives a default
// (CreateDefaultAsset) with one warning, or null with a warning on every call. A class without a
// descriptor throws NullReferenceError on every call. Destroying or disabling the cached asset
// empties the cache; the next call loads again. Main thread only; needs a running world.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SettingsAsset.h"
#include "utility/singleton/AssetSingletonAttribute.h"
#include "utility/singleton/NullReferenceError.h"
#include "utility/singleton/TypeNames.h"

#include <concepts>
#include <typeinfo>

namespace Norvale::Singleton
{

template <class T>
concept HasAssetSingletonDescriptor = requires
{
    {
        T::Descriptor()
        } -> std::convertible_to<AssetSingletonAttribute>;
};

template <class T> class AssetSingleton : public Engine::SettingsAsset
{
public:
    static T* Instance()
    {
        if (T* live = cache.Get()) return live;
        if constexpr (!HasAssetSingletonDescriptor<T>)
            throw NullReferenceError(
                Engine::Log::Format("AssetSingleton type {0} doesn't have a {1} descriptor attribute "
                                    "assigned. Add one to define how the "
                                    "data should be loaded",
                                    ShortTypeName(typeid(T)), "AssetSingletonAttribute"));
        else
        {
            const AssetSingletonAttribute descriptor = T::Descriptor();
            Engine::World* world = Engine::World::Current();
            if (!world) return nullptr;
            auto& resources = world->Service<Engine::Resources>();
            T* loaded = resources.Load<T>(descriptor.ResourcesPath());
            T* chosen = nullptr;
            if (loaded)
                chosen = descriptor.DuplicateAsset ? resources.Instantiate(*loaded) : loaded;
            else if (descriptor.CreateDefaultAsset)
            {
                Engine::Log::Warning(
                    "No singleton asset of type '{0}' could be found in the resources at '{1}' to be "
                    "used for the singleton base. Creating a default...",
                    ShortTypeName(typeid(T)), descriptor.ResourcesPath());
                chosen = resources.CreateInstance<T>();
            }
            else
                Engine::Log::Warning(
                    "No singleton asset of type '{0}' could be found in the resources at '{1}' to be "
                    "used for the singleton base. Add one to to use",
                    ShortTypeName(typeid(T)), descriptor.ResourcesPath());
            // The resources service keeps every asset it holds for the run, so nothing sweeps it away.
            cache = Engine::Handle<T>(chosen);
            return chosen;
        }
    }

    // The cache holds a live asset; no loading, no log.
    static bool HasInstance() { return cache.Alive(); }

    void OnDisable() override
    {
        if (cache.id() == handleId()) cache.Reset();
    }

protected:
    AssetSingleton() = default;
    // This object is the one Instance() answers (not, say, the loaded source of a run-time copy).
    bool IsCurrentInstance() const { return cache.id() == handleId(); }

private:
    static inline Engine::Handle<T> cache;
};

} // namespace Norvale::Singleton
