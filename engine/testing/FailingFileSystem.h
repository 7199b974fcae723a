#pragma once
// For tests: the disk file system with writes that can be made to fail, as on a full or read-only
// data folder (the failure comes at the close, where a full disk shows). It counts the files opened
// for reading, by file name.

#include "engine/platform/DiskFileSystem.h"

#include <map>
#include <string>

namespace Engine
{

class FailingFileSystem : public DiskFileSystem
{
public:
    bool failWrites = false;
    std::map<std::string, int> reads;

    std::unique_ptr<InputStream> OpenRead(const std::filesystem::path& file) override
    {
        ++reads[file.filename().string()];
        return DiskFileSystem::OpenRead(file);
    }

    std::unique_ptr<InputStream> OpenReadIfFile(const std::filesystem::path& file) override
    {
        std::unique_ptr<InputStream> in = DiskFileSystem::OpenReadIfFile(file);
        if (in) ++reads[file.filename().string()];
        return in;
    }

    std::unique_ptr<OutputStream> OpenWrite(const std::filesystem::path& file) override
    {
        if (failWrites)
            throw FileSystemError("cannot write '" + file.string() + "': No space left on device");
        return DiskFileSystem::OpenWrite(file);
    }
};

} // namespace Engine
