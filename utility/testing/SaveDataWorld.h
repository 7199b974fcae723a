/*
 * Sets up what a save test needs in one object: a world, a folder for its persistent data and
 * factories for profiles, processors and blocks. The factories take their objects from the world's
 * resources service, so the world must outlive their use. The file helpers read and write raw
 * bytes directly, without the processors, so a test can prepare or inspect a file as it lies on
 * disk.
 */
#pragma once
// For tests of the save system: a world with its own content and data folders, two profile classes
// (one derived, one unrelated; registered in DataProfileTest.cpp) and the processors made on demand.

#include "engine/core/Log.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/Json.h"
#include "engine/platform/AesStream.h"
#include "engine/platform/Application.h"
#include "engine/testing/TestContent.h"
#include "utility/savedata/CompressionProcessor.h"
#include "utility/savedata/DataIOUtility.h"
#include "utility/savedata/DataProfileType.h"
#include "utility/savedata/EncryptionProcessor.h"

#include <fstream>
#include <iterator>

namespace Norvale::SaveData::Testing
{

class LevelProfile : public DataProfile
{
public:
    int level = 0;
    // The base's fields go first, then this class's own, so both reach the file.
    template <class V> void Fields(V& v)
    {
        DataProfile::Fields(v);
        v("level", level);
    }
    // Fields is a template and can't be virtual. These two overrides pass *this as a LevelProfile,
    // so the level is included even when the call comes through a DataProfile pointer.
    nlohmann::ordered_json PersistedJson() override { return Engine::Json::ToJson(*this); }
    void ReadPersistedJson(const nlohmann::ordered_json& j) override { Engine::Json::FromJson(j, *this); }
};

class OtherProfile : public DataProfile
{
};

struct SaveDataWorld
{
    // Comes first because the content is built on it and must be gone before it.
    Engine::World world;
    Engine::Testing::TestContent content{world};
    Engine::TestFolder data;
    Engine::LogCapture log;

    SaveDataWorld()
    {
        world.Service<Engine::Application>().SetPersistentDataPath(data.Path());
        // These settings are made through static calls and would carry over from an earlier test,
        // so both are cleared before this one starts.
        DataIOUtility::SetFileSystem(nullptr);
        DataIOUtility::SetProfileSerialiser(nullptr);
    }
    // Drops a file system the test put in place, so that it does not stay set once the test is
    // over.
    ~SaveDataWorld() { DataIOUtility::SetFileSystem(nullptr); }

    Engine::Resources& resources() { return world.Service<Engine::Resources>(); }

    EncryptionProcessor* Encryption(int padding = 2, std::string primary = "Tallowmere",
                                    std::string secondary = "Brackfen")
    {
        auto* p = resources().CreateInstance<EncryptionProcessor>();
        p->primaryKey = std::move(primary);
        p->secondaryKey = std::move(secondary);
        p->paddingMode = padding;
        return p;
    }
    CompressionProcessor* Compression() { return resources().CreateInstance<CompressionProcessor>(); }
    DataProcessingBlock* Block(std::vector<DataProcessorBase*> processors)
    {
        auto* b = resources().CreateInstance<DataProcessingBlock>();
        b->AssignProcessors(processors);
        return b;
    }
    template <class T = DataProfile> T* Profile() { return resources().CreateInstance<T>(); }

    // A file that can't be opened gives empty bytes, not an error. Binary mode keeps each byte as
    // stored.
    static Engine::Bytes ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Engine::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Makes the folders first, since opening a stream does not create them. An existing file is
    // replaced, and the temporary stream closes at the end of its statement, so the bytes can be
    // read back at once.
    static void WriteFile(const std::filesystem::path& path, const Engine::Bytes& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // tests/data/savedata/<name>
    static Engine::Bytes Vector(const std::string& name);
};

inline Engine::Bytes SaveDataWorld::Vector(const std::string& name)
{
    // When the variable is not set the path starts at the working directory: name "a.bin" gives
    // ./tests/data/savedata/a.bin.
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    return ReadFile(std::filesystem::path(source ? source : ".") / "tests/data/savedata" / name);
}

} // namespace Norvale::SaveData::Testing
