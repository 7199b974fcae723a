/*
 * Declares the manager's asset settings, its calls for profiles by name and the map and pools
 * behind them. GetProfile must come before a save or close of the same name, since those work on
 * loaded profiles; a name left out means "default".
 */
#pragma once
// Hands out save profiles by name, one file per name, kept until closed; otherwise as DataManager.h.
// A run-time copy of the asset at "Norvale/SaveData/MultiDataManager" serves as the instance.

#include "utility/savedata/DataManager.h"
#include "utility/savedata/DefaultProfilePool.h"

#include <map>
#include <optional>

namespace Norvale::SaveData
{

class MultiDataManager final : public Singleton::AssetSingleton<MultiDataManager>
{
public:
    static constexpr const char* DEFAULT_PROFILE_NAME = "default";
    static Singleton::AssetSingletonAttribute Descriptor();

    std::string dataStorageSubDirectory = "SaveData/";
    // Without a dot: DeleteProfileData puts "*." before it.
    std::string dataStorageExtension = "data";
    bool saveActiveOnDestroy = true;
    // When false, SaveProfile writes nothing and still returns true for a loaded profile.
    bool processProfileSaves = true;
    Engine::AssetRef<DataProcessingBlock> processingBlock;
    std::vector<DefaultProfilePool::PoolEntry> defaultDataProfiles;
    // An entry for the requested class wins over both the stored file and the defaults.
    std::vector<DefaultProfilePool::PoolEntry> debugOverrideDataProfiles;

    // The strings are the keys used in the asset's fields, so renaming one cuts it off from
    // existing assets.
    template <class V> void Fields(V& v)
    {
        v("dataStorageSubDirectory", dataStorageSubDirectory);
        v("dataStorageExtension", dataStorageExtension);
        v("saveActiveOnDestroy", saveActiveOnDestroy);
        v("processProfileSaves", processProfileSaves);
        v("processingBlock", processingBlock);
        v("defaultDataProfiles", defaultDataProfiles);
        v("debugOverrideDataProfiles", debugOverrideDataProfiles);
    }

    std::vector<DefaultProfilePool::PoolEntry> DefaultDataProfiles() const;
    void SetDefaultDataProfiles(const std::vector<DefaultProfilePool::PoolEntry>& entries);

    bool HasLoadedProfile(const std::string& name = DEFAULT_PROFILE_NAME) const;
    bool HasProfileData(const std::string& name = DEFAULT_PROFILE_NAME);
    DataProfile* GetProfile(const ProfileClass& cls, const std::string& name = DEFAULT_PROFILE_NAME);
    // Throws std::invalid_argument if T is not registered; the cast relies on the class check in
    // the other overload.
    template <class T> T* GetProfile(const std::string& name = DEFAULT_PROFILE_NAME)
    {
        return static_cast<T*>(GetProfile(ProfileClass::Require<T>(), name));
    }
    bool SaveProfile(const std::string& name = DEFAULT_PROFILE_NAME);
    bool SaveAllProfiles();
    bool CloseProfile(const std::string& name) { return CloseProfile(true, name); }
    // A literal name is a name, not a save flag.
    bool CloseProfile(const char* name) { return CloseProfile(true, std::string(name)); }
    bool CloseProfile(bool saveBeforeClose = true, const std::string& name = DEFAULT_PROFILE_NAME);
    bool CloseAllProfiles(bool saveBeforeClose = true);
    bool DeleteProfileData();

    std::string StoragePath(const std::string& name) const;
    std::string DisplayText() const;
    void OnDisable() override;

private:
    // The handle can go dead while the entry remains; saveToken is what AddOnSaveProfile returned
    // and is needed to remove the callback.
    struct Loaded
    {
        Engine::Handle<DataProfile> profile;
        std::size_t saveToken = 0;
    };
    bool Establish(const ProfileClass& cls, const std::string& name);
    bool ManageRemoteSaveCallback(DataProfile& profile);
    void Release(Loaded& loaded);

    std::map<std::string, Loaded> loadedProfiles_;
    // Empty until Establish finds entries in defaultDataProfiles or SetDefaultDataProfiles is
    // called; from then on it replaces that list.
    std::optional<DefaultProfilePool> defaultPool_;
    std::optional<DefaultProfilePool> overridePool_;
};

} // namespace Norvale::SaveData
