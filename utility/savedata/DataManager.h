#pragma once
// Hands out one save profile and keeps it: on first request it is read from its file, copied from
// the authored default, or made empty; the same object is answered until it is closed. Saves on
// request, when the profile asks (DataProfile::SaveProfile) and, by default, when the manager goes
// away. A run-time copy of the asset at "Norvale/SaveData/DataManager" serves as the instance.
//
// A file that exists but does not read (empty, damaged, wrongly encrypted) is logged and nothing is
// handed out: the default is not used in its place, and nothing is overwritten.

#include "engine/data/AssetRef.h"
#include "utility/savedata/DataProcessingBlock.h"
#include "utility/savedata/DataProfile.h"
#include "utility/savedata/ProfileClass.h"
#include "utility/singleton/AssetSingleton.h"

#include <string>

namespace Norvale::SaveData
{

class DataManager final : public Singleton::AssetSingleton<DataManager>
{
public:
    static Singleton::AssetSingletonAttribute Descriptor();

    std::string dataStorageSubDirectory = "SaveData/";
    std::string dataFileName = "default";
    std::string dataStorageExtension = "data";
    bool saveActiveOnDestroy = true;
    bool processProfileSaves = true;
    Engine::AssetRef<DataProcessingBlock> processingBlock;
    Engine::AssetRef<DataProfile> defaultDataProfile;
    Engine::AssetRef<DataProfile> debugOverrideDataProfile;

    template <class V> void Fields(V& v)
    {
        v("dataStorageSubDirectory", dataStorageSubDirectory);
        v("dataFileName", dataFileName);
        v("dataStorageExtension", dataStorageExtension);
        v("saveActiveOnDestroy", saveActiveOnDestroy);
        v("processProfileSaves", processProfileSaves);
        v("processingBlock", processingBlock);
        v("defaultDataProfile", defaultDataProfile);
        v("debugOverrideDataProfile", debugOverrideDataProfile);
    }

    bool HasLoadedProfile() const { return loadedProfile_.Alive(); }
    bool HasProfileData();
    // Throws std::bad_cast (as InvalidCastError) when the loaded profile is not of the class.
    DataProfile* GetProfile(const ProfileClass& cls);
    template <class T> T* GetProfile() { return static_cast<T*>(GetProfile(ProfileClass::Require<T>())); }
    bool SaveProfile();
    bool CloseProfile(bool saveBeforeClose = true);
    bool DeleteProfileData();

    std::string StoragePath() const;
    std::string DisplayText() const;
    void OnDisable() override;

private:
    bool EstablishProfileObject(const ProfileClass& cls);
    bool ManageRemoteSaveCallback(DataProfile& profile);
    void Release();

    Engine::Handle<DataProfile> loadedProfile_;
    std::size_t saveToken_ = 0;
};

// A loaded profile asked for as an unrelated class.
class InvalidCastError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Norvale::SaveData
