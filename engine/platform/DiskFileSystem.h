#pragma once
// The file system of the device (POSIX calls, so every write reaches the disk before it is
// reported done).

#include "engine/platform/IFileSystem.h"

namespace Engine
{

class DiskFileSystem : public IFileSystem
{
public:
    void CreateDirectory(const std::filesystem::path& folder) override;
    std::unique_ptr<InputStream> OpenRead(const std::filesystem::path& file) override;
    std::unique_ptr<InputStream> OpenReadIfFile(const std::filesystem::path& file) override;
    std::unique_ptr<OutputStream> OpenWrite(const std::filesystem::path& file) override;
    void Delete(const std::filesystem::path& file) override;
    std::vector<std::string> List(const std::filesystem::path& folder, const std::string& pattern) override;
    bool FileExists(const std::filesystem::path& file) override;
    bool DirectoryExists(const std::filesystem::path& folder) override;
};

} // namespace Engine
