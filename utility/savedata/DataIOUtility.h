#pragma once
// Save files. A profile's file holds P0(P1(...Pn-1(T)...)) for the processors of its block in array
// order, T being the UTF-8 byte-order mark and the profile's compact JSON.
//
// Saving to a path is atomic: the bytes go to a temporary file that is flushed to the disk and
// renamed over the old one only once every layer has finished, so a failed save, or a kill at any
// instant, leaves the old file or the whole new one.
//
// Errors reach the caller: ProfileSerialiserException when the serialiser refuses, the stream layers'
// errors (Engine::GzipError, Engine::CryptoError, Engine::StreamError), the JSON reader's, and the
// file system's (FileNotFoundError and DirectoryNotFoundError for a missing file or folder).
// Main thread; needs a running world (its resources service owns the profiles made).

#include "engine/platform/IFileSystem.h"
#include "utility/savedata/DataProcessingBlock.h"
#include "utility/savedata/DataProfile.h"
#include "utility/savedata/IProfileSerialiser.h"
#include "utility/savedata/ProfileClass.h"

#include <memory>
#include <string>

namespace Norvale::SaveData
{

class DataIOUtility final
{
public:
    // The persistent data folder joined with the sub-folder, then "{name}.{extension}"; backslashes
    // become slashes.
    static std::string GetStoragePath(const std::string& name, const std::string& extension,
                                      const std::string& subDirectory);

    static bool CloneProfileFromBase(const DataProfile* baseProfile, const ProfileClass& cls,
                                     DataProfile*& profile);

    static DataProfile* LoadProfile(const std::string& filePath, const ProfileClass& cls,
                                    const DataProcessingBlock* processingBlock = nullptr);
    static DataProfile* LoadProfile(std::shared_ptr<Engine::InputStream> input, const ProfileClass& cls,
                                    const DataProcessingBlock* processingBlock = nullptr);
    template <class T>
    static T* LoadProfile(const std::string& filePath, const DataProcessingBlock* block = nullptr)
    {
        return static_cast<T*>(LoadProfile(filePath, ProfileClass::Require<T>(), block));
    }

    // The managers' two steps: the file's profile, or null when the file or its folder is missing
    // (other errors are thrown); and a copy of `source` (or a new empty profile without one) read
    // for use, false when the copy is refused.
    static DataProfile* LoadIfPresent(const std::string& filePath, const ProfileClass& cls,
                                      const DataProcessingBlock* processingBlock);
    static bool CopyOrCreate(const DataProfile* source, const ProfileClass& cls, DataProfile*& profile);

    static void SaveProfile(const std::string& filePath, DataProfile& profile,
                            const DataProcessingBlock* processingBlock = nullptr);
    static void SaveProfile(std::shared_ptr<Engine::OutputStream> output, DataProfile& profile,
                            const DataProcessingBlock* processingBlock = nullptr);

    static IProfileSerialiser& ProfileSerialiser();
    // Null puts a new EngineJsonProfileSerialiser in place.
    static void SetProfileSerialiser(std::shared_ptr<IProfileSerialiser> serialiser);

    // The disk by default; tests put in a failing one.
    static Engine::IFileSystem& FileSystem();
    static void SetFileSystem(std::shared_ptr<Engine::IFileSystem> files);
};

} // namespace Norvale::SaveData
