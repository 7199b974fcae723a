/*
 * Turns a scene name, build index or address into a scene file and queues a FileSceneSource for it
 * on the world. Name and index loads go through the build list, while an address goes through
 * ResolveAddress and may name a content file outside the list. When a name or index load answers
 * false, nothing was queued and done is not called; an address load reports failure through its
 * operation.
 */
#include "engine/data/SceneManager.h"

#include "engine/core/World.h"
#include "engine/data/FileSceneSource.h"
#include "engine/data/Resources.h"

#include <filesystem>

namespace Engine
{

SceneManager::SceneManager(World& world) : world_(world) {}

const BuildList* SceneManager::buildList()
{
    if (!listRead_)
    {
        // Set before the read, so a failed read is neither repeated nor logged again.
        listRead_ = true;
        ContentProblems problems;
        list_ = BuildList::Read(world_.Service<Resources>(), problems);
        if (!list_) Log::Error("The build list cannot be read:\n{0}", problems.Text());
    }
    return list_ ? &*list_ : nullptr;
}

bool SceneManager::LoadScene(std::string_view name, std::function<void(bool)> done)
{
    const BuildList* list = buildList();
    const BuildList::Entry* entry = list ? list->Find(name) : nullptr;
    if (!entry)
    {
        Log::Error("Scene '{0}' couldn't be loaded because it is not in the build list ({1})", name,
                   BuildList::kFile);
        return false;
    }
    world_.LoadScene(std::make_unique<FileSceneSource>(world_, entry->name, entry->file), std::move(done));
    return true;
}

bool SceneManager::LoadScene(std::size_t buildIndex, std::function<void(bool)> done)
{
    const BuildList* list = buildList();
    // With eight scenes, 0 to 7 pass and 8 is refused.
    if (!list || buildIndex >= list->scenes().size())
    {
        Log::Error("Scene {0} couldn't be loaded: the build list has {1} scenes", buildIndex,
                   list ? list->scenes().size() : 0);
        return false;
    }
    return LoadScene(list->scenes()[buildIndex].name, std::move(done));
}

bool SceneManager::LoadStartScene(std::function<void(bool)> done)
{
    return LoadScene(std::size_t{0}, std::move(done));
}

std::optional<std::string> SceneManager::ResolveAddress(std::string_view address)
{
    // A set resolver replaces the installed rule: its empty answer is final here.
    if (resolver_) return resolver_(address);
    return ResolveInstalledAddress(address);
}

std::optional<std::string> SceneManager::ResolveInstalledAddress(std::string_view address)
{
    // A real content path wins; otherwise "Assets/_Scenes/B.unity" is looked up as "B" and gives
    // that entry's file.
    if (world_.Service<Resources>().HasContentFile(address)) return std::string(address);
    if (const BuildList* list = buildList())
        if (const BuildList::Entry* entry = list->Find(std::filesystem::path(address).stem().string()))
            return entry->file;
    return std::nullopt;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneByAddress(std::string_view address)
{
    auto operation = AsyncOperation::Create();
    std::optional<std::string> file = ResolveAddress(address);
    if (!file)
    {
        std::string error = "no scene has the address '" + std::string(address) + "'";
        Log::Error("Scene load by address failed: {0}", error);
        // Posted, not completed here, so the caller can subscribe to the returned operation first.
        world_.mainThread().Post([operation, error] { operation->Complete(false, error); });
        return operation;
    }
    std::string name = std::filesystem::path(*file).stem().string();
    world_.LoadScene(std::make_unique<FileSceneSource>(world_, name, *file),
                     [operation, name](bool ok) {
                         operation->Complete(ok, ok ? std::string() : "scene '" + name + "' was not loaded");
                     });
    return operation;
}

} // namespace Engine
