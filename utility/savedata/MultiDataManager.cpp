/*
 * Loads, creates, saves and closes save profiles kept in a map by name. GetProfile returns the
 * loaded profile or calls Establish, which takes a debug override, else the stored file, else a
 * default copy or new profile, and hooks the profile's save callback to this manager. A save
 * started on the profile thus comes back through ManageRemoteSaveCallback to SaveProfile. Closing
 * takes the entry out of the map and unhooks the callback. Exceptions while loading or saving a
 * file are logged and reported as false or null, but a class mismatch throws.
 */
#include "utility/savedata/MultiDataManager.h"

#include "engine/core/Log.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/platform/Application.h"
#include "utility/savedata/DataIOUtility.h"

#include <algorithm>

namespace Norvale::SaveData
{

Singleton::AssetSingletonAttribute MultiDataManager::Descriptor()
{
    Singleton::AssetSingletonAttribute d("Norvale/SaveData/MultiDataManager");
    d.DuplicateAsset = true;
    return d;
}

std::string MultiDataManager::StoragePath(const std::string& name) const
{
    return DataIOUtility::GetStoragePath(name, dataStorageExtension, dataStorageSubDirectory);
}

std::string MultiDataManager::DisplayText() const
{
    return this->name() + " (Norvale.SaveData.MultiDataManager)";
}

std::vector<DefaultProfilePool::PoolEntry> MultiDataManager::DefaultDataProfiles() const
{
    return defaultPool_ ? defaultPool_->GetAssociations() : defaultDataProfiles;
}

// Replaces the pool but not the defaultDataProfiles field. Profiles already loaded are unaffected,
// and an empty list still creates a pool, so the field stays unused from then on.
void MultiDataManager::SetDefaultDataProfiles(const std::vector<DefaultProfilePool::PoolEntry>& entries)
{
    defaultPool_.emplace(entries);
}

// An entry can stay in the map after its profile has gone, so finding the name is not enough.
bool MultiDataManager::HasLoadedProfile(const std::string& name) const
{
    auto it = loadedProfiles_.find(name);
    return it != loadedProfiles_.end() && it->second.profile.Alive();
}

bool MultiDataManager::HasProfileData(const std::string& name)
{
    return HasLoadedProfile(name) || DataIOUtility::FileSystem().FileExists(StoragePath(name));
}

// The class asked for may be a base of the loaded one: a loaded derived profile can be fetched as
// DataProfile. Null means that no profile could be established.
DataProfile* MultiDataManager::GetProfile(const ProfileClass& cls, const std::string& name)
{
    if (auto it = loadedProfiles_.find(name); it != loadedProfiles_.end())
        if (DataProfile* loaded = it->second.profile.Get())
        {
            const ProfileClass* own = ProfileClass::Of(*loaded);
            if (!own || !cls.IsAssignableFrom(*own))
                throw InvalidCastError(
                    Engine::Log::Format("{0} is unable to load the profile '{1}' as the type '{2}'",
                                        DisplayText(), loaded->DisplayText(), cls.shortName));
            return loaded;
        }
    return Establish(cls, name) ? loadedProfiles_.at(name).profile.Get() : nullptr;
}

bool MultiDataManager::Establish(const ProfileClass& cls, const std::string& name)
{
    // A pool is built from its list on first need and then kept, so later edits to that list have
    // no effect. While the list is empty nothing is built, and entries added before the next load
    // still count.
    if (!defaultPool_ && !defaultDataProfiles.empty()) defaultPool_.emplace(defaultDataProfiles);
    DataProfile* profile = nullptr;
    bool overridden = false;
    if (!overridePool_ && !debugOverrideDataProfiles.empty())
        overridePool_.emplace(debugOverrideDataProfiles);
    if (overridePool_)
        if (DataProfile* overrideProfile = overridePool_->GetAssociation(cls))
        {
            // With an override the stored file is not read, but a later save still goes to that
            // name's file.
            if (!DataIOUtility::CopyOrCreate(overrideProfile, cls, profile)) return false;
            overridden = true;
        }
    if (!overridden)
    {
        try
        {
            profile = DataIOUtility::LoadIfPresent(StoragePath(name), cls, processingBlock.Get());
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error("{0} is unable to load a profile of type '{1}' for '{2}'. ERROR: {3}",
                               DisplayText(), cls.shortName, name, e.what());
            // Stops here instead of falling back to a default, which a later save would write over
            // the file that failed to load.
            return false;
        }
        if (!profile && !DataIOUtility::CopyOrCreate(
                            defaultPool_ ? defaultPool_->GetAssociation(cls) : nullptr, cls, profile))
            return false;
    }
    if (!profile)
    {
        Engine::Log::Error("{0} was unable to retrieve data for the profile '{1}'. Something went wrong",
                           DisplayText(), name);
        return false;
    }
    profile->SetName(name);
    profile->SetIsManaged(true);
    // The callback holds a handle instead of a plain this, so a profile that outlives the manager
    // gets an exception and not a dangling pointer.
    Engine::Handle<MultiDataManager> self(this);
    std::size_t token = profile->AddOnSaveProfile(
        [self](DataProfile& p)
        {
            MultiDataManager* manager = self.Get();
            if (!manager) throw std::logic_error("the data manager of this profile has gone");
            return manager->ManageRemoteSaveCallback(p);
        });
    loadedProfiles_[name] = {Engine::Handle<DataProfile>(profile), token};
    return true;
}

bool MultiDataManager::ManageRemoteSaveCallback(DataProfile& profile)
{
    // Matched by address, so the name it was loaded under decides the file, even if the profile
    // has since been renamed.
    for (auto& [name, loaded] : loadedProfiles_)
        if (loaded.profile.Get() == &profile) return SaveProfile(name);
    throw std::logic_error(
        Engine::Log::Format("{0} was unable to handle the remote saving of '{1}' as it was not "
                            "included in the loaded profiles. This should not happen",
                            DisplayText(), profile.DisplayText()));
}

bool MultiDataManager::SaveProfile(const std::string& name)
{
    auto it = loadedProfiles_.find(name);
    DataProfile* profile = it == loadedProfiles_.end() ? nullptr : it->second.profile.Get();
    if (!profile)
    {
        Engine::Log::Error(
            "{0} is unable to save the profile '{1}' as there is no active profile with this name",
            DisplayText(), name);
        return false;
    }
    // With saving switched off this reports success without writing, so a close that asks for a
    // save still goes through. A name with no live profile has already failed above.
    if (!processProfileSaves) return true;
    try
    {
        DataIOUtility::SaveProfile(StoragePath(name), *profile, processingBlock.Get());
        return true;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("{0} is unable to save the profile '{1}' as an error occurred. ERROR: {2}",
                           DisplayText(), name, e.what());
        return false;
    }
}

bool MultiDataManager::SaveAllProfiles()
{
    bool all = true;
    std::vector<std::string> names;
    for (const auto& [name, loaded] : loadedProfiles_)
        names.push_back(name);
    // SaveProfile stands before && all, so one failure does not stop the remaining saves.
    for (const std::string& name : names)
        all = SaveProfile(name) && all;
    return all;
}

void MultiDataManager::Release(Loaded& loaded)
{
    if (DataProfile* profile = loaded.profile.Get())
    {
        profile->RemoveOnSaveProfile(loaded.saveToken);
        profile->SetIsManaged(false);
    }
}

bool MultiDataManager::CloseProfile(bool saveBeforeClose, const std::string& name)
{
    auto it = loadedProfiles_.find(name);
    if (it == loadedProfiles_.end())
    {
        Engine::Log::Error(
            "{0} is unable to close the profile '{1}' as there is no active profile with this name",
            DisplayText(), name);
        return false;
    }
    // A failed save leaves the profile loaded, so its unsaved data is not dropped.
    if (saveBeforeClose && !SaveProfile(name))
    {
        Engine::Log::Error(
            "{0} was unable to save the profile '{1}' while closing it. Profile was not closed",
            DisplayText(), name);
        return false;
    }
    // Copied out because erase destroys the entry that Release needs.
    Loaded loaded = it->second;
    loadedProfiles_.erase(it);
    Release(loaded);
    return true;
}

bool MultiDataManager::CloseAllProfiles(bool saveBeforeClose)
{
    // Names are copied first because the loop below erases entries from the map it would otherwise
    // be walking.
    std::vector<std::string> names;
    for (const auto& [name, loaded] : loadedProfiles_)
        names.push_back(name);
    for (const std::string& name : names)
    {
        if (saveBeforeClose && !SaveProfile(name))
        {
            Engine::Log::Error(
                "{0} was unable to save the profile '{1}' while closing it. Profile was not closed",
                DisplayText(), name);
            continue;
        }
        Loaded loaded = loadedProfiles_.at(name);
        loadedProfiles_.erase(name);
        Release(loaded);
    }
    // Profiles whose save failed are still in the map, so an empty map means that all were closed.
    return loadedProfiles_.empty();
}

// Deletes stored files only; loaded profiles stay loaded and a later save can write their files
// again. False also when there is no world, no folder or no matching file.
bool MultiDataManager::DeleteProfileData()
{
    Engine::World* world = Engine::World::Current();
    if (!world) return false;
    std::string folder = world->Service<Engine::Application>().PersistentDataPath().string();
    folder = dataStorageSubDirectory.empty() ? folder : folder + "/" + dataStorageSubDirectory;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    Engine::IFileSystem& files = DataIOUtility::FileSystem();
    if (!files.DirectoryExists(folder)) return false;
    std::vector<std::string> found = files.List(folder, "*." + dataStorageExtension);
    if (found.empty()) return false;
    bool all = true;
    for (const std::string& file : found)
    {
        const std::string path = (std::filesystem::path(folder) / file).string();
        try
        {
            files.Delete(path);
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error("Unable to delete the identified profile file '{0}'. ERROR: {1}", path,
                               e.what());
            all = false;
        }
    }
    return all;
}

void MultiDataManager::OnDisable()
{
    // For an instance that is not the current one, just the base call runs. When saving is off,
    // the profiles are unhooked but their entries stay in the map.
    if (IsCurrentInstance())
    {
        if (saveActiveOnDestroy)
            CloseAllProfiles(true);
        else
            for (auto& [name, loaded] : loadedProfiles_)
                Release(loaded);
    }
    AssetSingleton<MultiDataManager>::OnDisable();
}

} // namespace Norvale::SaveData

TOKIS_ASSET(Norvale::SaveData::MultiDataManager, "Norvale.SaveData.MultiDataManager");
