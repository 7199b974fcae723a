#pragma once
// Test support: a world holding a player account and a progression manager wired to each other
// over a memory store that counts its writes, and progression trees built from chapter sizes.

#include "engine/core/World.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/LocalStoreError.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/ProgressionManager.h"

#include <memory>
#include <vector>

namespace Progression::Testing
{

// Counts the writes that reach the store.
class CountingStore : public Engine::ILocalStore
{
public:
    int GetInt(std::string_view key, int def = 0) override { return inner.GetInt(key, def); }
    float GetFloat(std::string_view key, float def = 0) override { return inner.GetFloat(key, def); }
    std::string GetString(std::string_view key, std::string_view def = "") override
    {
        return inner.GetString(key, def);
    }
    void SetInt(std::string_view key, int value) override
    {
        ++writes;
        inner.SetInt(key, value);
    }
    void SetFloat(std::string_view key, float value) override
    {
        ++writes;
        inner.SetFloat(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override
    {
        if (failStringWrites) throw Engine::LocalStoreError("disk full");
        ++writes;
        inner.SetString(key, value);
    }
    bool HasKey(std::string_view key) override { return inner.HasKey(key); }
    void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
    void DeleteAll() override { inner.DeleteAll(); }

    Engine::MemoryLocalStore inner;
    int writes = 0;
    bool failStringWrites = false; // as a full or damaged disk would
};

// Acts given as lists of chapter sizes: {{2, 1}, {3}, {0, 2}}.
inline std::unique_ptr<ProgressionData> MakeProgression(const std::vector<std::vector<int>>& acts,
                                                        int puzzles = 3)
{
    auto data = std::make_unique<ProgressionData>();
    std::uint64_t id = 1;
    for (const auto& chapters : acts)
    {
        ActProgressionData& act = data->acts.emplace_back();
        act.actName = "Act " + std::to_string(data->acts.size());
        for (int size : chapters)
        {
            ChapterData& chapter = act.chapters.emplace_back();
            chapter.chapterName = "Chapter " + std::to_string(act.chapters.size());
            for (int i = 0; i < size; ++i)
            {
                PartProgressionData& part = chapter.parts.emplace_back();
                part.puzzleCount = puzzles;
                part._partId = {0, id++};
            }
        }
    }
    return data;
}

class ProgressionWorld
{
public:
    explicit ProgressionWorld(const std::vector<std::vector<int>>& acts = {{2, 1}, {3}, {0, 2}},
                              std::string savedText = {})
        : data(MakeProgression(acts))
    {
        Engine::LocalStore::Set(&store);
        // What the world's services send (the haptics, ...) stays out of the user's data folder.
        Engine::Outboxes::For(world).SetFolder(sentFolder / "sent");
        if (!savedText.empty()) store.inner.SetString(PlayerAccount::kSaveKey, savedText);
        Engine::GameObject* o = world.CreateObject("Progression");
        o->SetActive(false);
        account = o->AddComponent<PlayerAccount>();
        manager = o->AddComponent<ProgressionManager>();
        account->progressionManager = manager;
        manager->playerAccount = account;
        manager->progressionData.Set(data.get(), "");
        o->SetActive(true);
    }
    ~ProgressionWorld()
    {
        world.Quit();
        Engine::LocalStore::Set(nullptr);
    }

    std::string Saved() { return store.GetString(PlayerAccount::kSaveKey); }

    CountingStore store;
    std::unique_ptr<ProgressionData> data;
    Engine::TestFolder sentFolder; // outlives the world, whose end writes the last lines
    Engine::World world;
    PlayerAccount* account = nullptr;
    ProgressionManager* manager = nullptr;
};

} // namespace Progression::Testing
