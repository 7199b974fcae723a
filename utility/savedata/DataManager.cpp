/*
 * Keeps one profile as the live object and ties it to its file. GetProfile answers the loaded
 * profile or establishes one through DataIOUtility, names it, marks it as managed and hooks a save
 * handler into it; a save asked of the profile or of the manager then ends in SaveProfile here.
 * CloseProfile and OnDisable undo that tie through Release. Errors in loading, saving and deleting
 * become a log line and a false or null result, whereas asking for the wrong class throws.
 */
#include "utility/savedata/DataManager.h"

#include "engine/core/Log.h"
#include "engine/data/AssetTypeRegistry.h"
#include "utility/savedata/DataIOUtility.h"

#include <exception>

namespace Norvale::SaveData
{

Singleton::AssetSingletonAttribute DataManager::Descriptor()
{
    Singleton::AssetSingletonAttribute d("Norvale/SaveData/DataManager");
    d.DuplicateAsset = true;
    return d;
}

// Worked out anew on each call from the public fields, so changing one while a profile is loaded
// sends the next save to another file.
std::string DataManager::StoragePath() const
{
    return DataIOUtility::GetStoragePath(dataFileName, dataStorageExtension, dataStorageSubDirectory);
}

std::string DataManager::DisplayText() const
{
    return name() + " (Norvale.SaveData.DataManager)";
}

// Tells only that a file is there, not that it reads; an authored default or an override does not
// count.
bool DataManager::HasProfileData()
{
    return HasLoadedProfile() || DataIOUtility::FileSystem().FileExists(StoragePath());
}

DataProfile* DataManager::GetProfile(const ProfileClass& cls)
{
    if (DataProfile* loaded = loadedProfile_.Get())
    {
        const ProfileClass* own = ProfileClass::Of(*loaded);
        // The profile's own class or a base of it is accepted: a loaded LevelProfile is answered
        // for DataProfile, but asking for OtherProfile throws.
        if (!own || !cls.IsAssignableFrom(*own))
            throw InvalidCastError(
                Engine::Log::Format("{0} is unable to load the profile '{1}' as the type '{2}'",
                                    DisplayText(), loaded->DisplayText(), cls.shortName));
        return loaded;
    }
    return EstablishProfileObject(cls) ? loadedProfile_.Get() : nullptr;
}

bool DataManager::EstablishProfileObject(const ProfileClass& cls)
{
    DataProfile* profile = nullptr;
    if (DataProfile* overrideProfile = debugOverrideDataProfile.Get())
    {
        // The override wins without the file being looked at, yet saves still go to StoragePath
        // and so replace that file.
        if (!DataIOUtility::CopyOrCreate(overrideProfile, cls, profile)) return false;
    }
    else
    {
        try
        {
            profile = DataIOUtility::LoadIfPresent(StoragePath(), cls, processingBlock.Get());
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error("{0} is unable to load a profile of type '{1}'. ERROR: {2}", DisplayText(),
                               cls.shortName, e.what());
            return false;
        }
        // Null means a missing file or folder here, as other load errors have already returned
        // above.
        if (!profile && !DataIOUtility::CopyOrCreate(defaultDataProfile.Get(), cls, profile)) return false;
    }
    if (!profile)
    {
        Engine::Log::Error("{0} was unable to retrieve data for the profile. Something went wrong",
                           DisplayText());
        return false;
    }
    profile->SetName(dataFileName);
    profile->SetIsManaged(true);
    loadedProfile_ = Engine::Handle<DataProfile>(profile);
    // The handler holds a handle and not `this`, because the profile can outlive the manager and a
    // raw pointer would then dangle.
    Engine::Handle<DataManager> self(this);
    saveToken_ = profile->AddOnSaveProfile(
        [self](DataProfile& p)
        {
            DataManager* manager = self.Get();
            if (!manager) throw std::logic_error("the data manager of this profile has gone");
            return manager->ManageRemoteSaveCallback(p);
        });
    return true;
}

// Reached from the profile's own SaveProfile, by way of the handler set in EstablishProfileObject.
// Release removes that handler, so a call for a different profile means the two have come apart.
bool DataManager::ManageRemoteSaveCallback(DataProfile& profile)
{
    if (&profile != loadedProfile_.Get())
        throw std::logic_error(Engine::Log::Format("{0} was unable to handle the remote saving of '{1}' as "
                                                   "it is not the loaded profile. This should not happen",
                                                   DisplayText(), profile.DisplayText()));
    return SaveProfile();
}

bool DataManager::SaveProfile()
{
    DataProfile* profile = loadedProfile_.Get();
    if (!profile)
    {
        Engine::Log::Error("{0} is unable to save the active profile as there is no active profile",
                           DisplayText());
        return false;
    }
    // Switched-off saves report success, so CloseProfile(true) goes through and lets unsaved
    // changes go.
    if (!processProfileSaves) return true;
    try
    {
        DataIOUtility::SaveProfile(StoragePath(), *profile, processingBlock.Get());
        return true;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("{0} is unable to save the profile '{1}' as an error occurred. ERROR: {2}",
                           DisplayText(), profile->DisplayText(), e.what());
        return false;
    }
}

// Cuts the tie but leaves loadedProfile_ set; CloseProfile resets it afterwards.
void DataManager::Release()
{
    if (DataProfile* profile = loadedProfile_.Get())
    {
        profile->RemoveOnSaveProfile(saveToken_);
        profile->SetIsManaged(false);
    }
}

bool DataManager::CloseProfile(bool saveBeforeClose)
{
    DataProfile* profile = loadedProfile_.Get();
    if (!profile) return false;
    // Saves while the tie still stands: on failure nothing has been undone and the caller can try
    // again.
    if (saveBeforeClose && !SaveProfile())
    {
        Engine::Log::Error(
            "{0} was unable to save the profile '{1}' while closing it. Profile was not closed",
            DisplayText(), profile->DisplayText());
        return false;
    }
    Release();
    loadedProfile_.Reset();
    return true;
}

// Leaves the loaded profile alone, so the next save writes the file again. A missing folder gives
// false without a log.
bool DataManager::DeleteProfileData()
{
    const std::string path = StoragePath();
    try
    {
        Engine::IFileSystem& files = DataIOUtility::FileSystem();
        if (!files.DirectoryExists(std::filesystem::path(path).parent_path())) return false;
        files.Delete(path);
        return true;
    }
    catch (const Engine::FileNotFoundError&)
    {
        return false;
    }
    catch (const Engine::DirectoryNotFoundError&)
    {
        return false;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("Unable to clear the file at '{0}'. ERROR: {1}", path, e.what());
        return false;
    }
}

void DataManager::OnDisable()
{
    // Only the instance in use may save; another object of this class, such as the asset it was
    // copied from, must not touch the file.
    if (IsCurrentInstance() && HasLoadedProfile())
    {
        if (saveActiveOnDestroy)
            CloseProfile(true);
        else
            Release();
    }
    AssetSingleton<DataManager>::OnDisable();
}

} // namespace Norvale::SaveData

// Asset files give this string as their type, so changing it cuts them off from the class.
TOKIS_ASSET(Norvale::SaveData::DataManager, "Norvale.SaveData.DataManager");
