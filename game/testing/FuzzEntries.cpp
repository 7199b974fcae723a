#include "game/testing/FuzzEntries.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/BuildList.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/platform/LocalStoreError.h"
#include "engine/platform/SqliteLocalStore.h"
#include "game/progression/PlayerSaveDataReader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Testing
{
namespace
{

namespace fs = std::filesystem;

// One folder per process (parallel fuzz jobs are processes), in memory where there is /dev/shm, so
// the store's syncs cost nothing; removed at exit.
const fs::path& Scratch()
{
    static const struct Folder
    {
        fs::path path;
        Folder()
        {
            std::error_code ec;
            fs::path base =
                fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
            path = base / ("tokis-fuzz-" + std::to_string(::getpid()));
            fs::create_directories(path / "Resources", ec);
            Engine::Log::SetConsole(false);
        }
        ~Folder()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

void WriteBytes(const fs::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

int ReadAssetForFuzz(const std::uint8_t* data, std::size_t size)
{
    WriteBytes(Scratch() / "Resources/Fuzz.asset", data, size);
    {
        Engine::World world;
        auto& resources = world.Service<Engine::Resources>();
        resources.SetContentRoot(Scratch());
        std::string error;
        if (Engine::Asset* asset = resources.LoadFile("Resources/Fuzz.asset", &error))
        {
            Engine::Asset* copy = resources.Instantiate(*asset);
            resources.Destroy(asset);
            if (copy) resources.Destroy(copy);
            resources.LoadFile("Resources/Fuzz.asset", &error); // read anew after the destroy
        }
        world.Quit();
    }
    return 0;
}

int ReadBuildListForFuzz(const std::uint8_t* data, std::size_t size)
{
    (void)Scratch(); // quiets the log
    Engine::ContentProblems problems;
    std::optional<Engine::BuildList> list =
        Engine::BuildList::Parse(std::string_view(reinterpret_cast<const char*>(data), size), problems);
    if (list && !list->scenes().empty()) (void)list->Find(list->startScene().name);
    if (!list && problems.empty()) std::abort(); // a refused list always says why
    return 0;
}

int RoundTripSaveRecordForFuzz(const std::uint8_t* data, std::size_t size)
{
    (void)Scratch();
    PlayerSaveData record;
    try
    {
        PlayerSaveDataReader::Read(std::string_view(reinterpret_cast<const char*>(data), size), record);
    }
    catch (const Engine::Json::JsonError&)
    {
        return 0;
    }
    // What was kept must be written, and what is written must read back strictly as the same record.
    const std::string text = Engine::Json::ToText(record);
    if (Engine::Json::Parse<PlayerSaveData>(text) != record) std::abort();
    PlayerSaveData lenient;
    if (!PlayerSaveDataReader::Read(text, lenient).empty() || lenient != record) std::abort();
    return 0;
}

int OpenStoreForFuzz(const std::uint8_t* data, std::size_t size)
{
    const fs::path file = Scratch() / "store.db";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Scratch(), ec))
        if (entry.path().filename().string().starts_with("store.db")) fs::remove(entry.path(), ec);
    WriteBytes(file, data, size);
    try
    {
        {
            Engine::SqliteLocalStore store(file);
            (void)store.GetString("save");
            (void)store.GetInt("a");
            (void)store.GetFloat("b");
            (void)store.HasKey("c");
            store.SetString("save", "{\"currentPartIndex\":3}");
            store.SetInt("a", 7);
        }
        // An acknowledged write lasts, whatever the file held before.
        Engine::SqliteLocalStore again(file);
        if (again.GetString("save") != "{\"currentPartIndex\":3}" || again.GetInt("a") != 7) std::abort();
    }
    catch (const Engine::LocalStoreError&)
    {
        // The folder is writable, so whatever the file held, the store must open and take writes:
        // a refusal here would lock the player out.
        std::abort();
    }
    return 0;
}

} // namespace Testing
