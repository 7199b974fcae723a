#pragma once
// For tests: the disk file system with writes that can be made to fail, as on a full or read-only
// data folder (the failure comes at the close, where a full disk shows).

#include "engine/platform/DiskFileSystem.h"

namespace Engine
{

class FailingFileSystem : public DiskFileSystem
{
public:
    bool failWrites = false;

    std::unique_ptr<OutputStream> OpenWrite(const std::filesystem::path& file) override
    {
        if (failWrites)
            throw FileSystemError("cannot write '" + file.string() + "': No space left on device");
        return DiskFileSystem::OpenWrite(file);
    }
};

} // namespace Engine
