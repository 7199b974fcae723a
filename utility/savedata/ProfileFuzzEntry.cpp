/*
 * Feeds arbitrary bytes to the profile loader and checks that what it accepts survives a save and
 * reload. The first byte picks how the rest is wrapped, so inputs can reach past the encryption
 * and compression layers. An exception from the first load is a normal refusal, while a broken
 * round trip aborts.
 */
#include "utility/savedata/ProfileFuzzEntry.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/platform/AesStream.h"
#include "engine/platform/GzipStream.h"
#include "utility/savedata/CompressionProcessor.h"
#include "utility/savedata/DataIOUtility.h"
#include "utility/savedata/DataProfileType.h"
#include "utility/savedata/EncryptionProcessor.h"

#include <cstdlib>
#include <exception>

namespace Norvale::SaveData
{
namespace
{

// A world with one processing block. Encrypt takes its phrases from the same processor that the
// block uses, so both sides work with the same key.
struct Rig
{
    Engine::World world;
    Engine::LogCapture log{true};
    EncryptionProcessor* encryption = nullptr;
    DataProcessingBlock* block = nullptr;

    Rig()
    {
        auto& resources = world.Service<Engine::Resources>();
        encryption = resources.CreateInstance<EncryptionProcessor>();
        encryption->primaryKey = "FuzzPrimary";
        encryption->secondaryKey = "FuzzIv";
        auto* compression = resources.CreateInstance<CompressionProcessor>();
        compression->maxDecompressedBytes = 1 << 20;
        block = resources.CreateInstance<DataProcessingBlock>();
        block->AssignProcessors({encryption, compression});
    }
    Engine::Bytes Encrypt(const Engine::Bytes& plain)
    {
        auto out = std::make_shared<Engine::MemoryOutputStream>();
        Engine::AesEncryptStream aes(
            out, Engine::AesKey::FromPhrases(encryption->primaryKey, encryption->secondaryKey));
        aes.Write(plain);
        aes.Close();
        return out->bytes();
    }
};

} // namespace

int LoadProfileForFuzz(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // A world per input: the loader works in the current world, and tests replaying the corpus make
    // worlds of their own in between.
    Rig rig;
    Engine::Bytes rest(data + 1, data + size);
    // A first byte of 4 gives 4 % 3 = 1, encrypted only; 5 gives 2, compressed and then encrypted;
    // 3 gives 0, passed on unchanged.
    switch (data[0] % 3)
    {
    case 1:
        rest = rig.Encrypt(rest);
        break;
    case 2:
        rest = rig.Encrypt(Engine::GzipCompress(rest));
        break;
    default:
        break;
    }
    const ProfileClass& cls = DataProfileType::DATA_PROFILE_TYPE();
    DataProfile* profile = nullptr;
    try
    {
        profile =
            DataIOUtility::LoadProfile(std::make_shared<Engine::MemoryInputStream>(rest), cls, rig.block);
    }
    catch (const std::exception&)
    {
        return 0; // refused with an error: what a bad file should get
    }
    // Loading must either throw or give a profile.
    if (!profile) std::abort();
    // What loaded saves and loads back to the same values.
    auto out = std::make_shared<Engine::MemoryOutputStream>();
    // Outside the try block, so an exception here is not taken for a refused input.
    DataIOUtility::SaveProfile(out, *profile, rig.block);
    DataProfile* again =
        DataIOUtility::LoadProfile(std::make_shared<Engine::MemoryInputStream>(out->bytes()), cls, rig.block);
    // profile has been through a save and again has not, so this step is run by hand before the
    // lists are compared.
    again->ProcessPreSerialisation();
    // Sizes are checked first because the loop indexes both lists by the same i; the order of the
    // entries counts too.
    if (again->keyedData.size() != profile->keyedData.size()) std::abort();
    for (std::size_t i = 0; i < profile->keyedData.size(); ++i)
        if (again->keyedData[i].key != profile->keyedData[i].key ||
            again->keyedData[i].data != profile->keyedData[i].data)
            std::abort();
    return 0;
}

} // namespace Norvale::SaveData
