#pragma once
// The platform's file system: what saves and the content cache need, no more. Paths are absolute
// or relative to the working folder. Errors are FileSystemError and its two kinds: opening a file
// whose folder exists but the file not is FileNotFoundError; a path whose folder is missing is
// DirectoryNotFoundError.
//
// Writes are atomic: OpenWrite gives a stream into a temporary file beside the target; its Close
// flushes it to the disk, renames it over the target and flushes the folder, so the target holds
// either its old content or the whole new one. A write stream dropped without Close, or one whose
// write failed, leaves the old file untouched and removes its temporary file.

#include "engine/platform/FileSystemError.h"
#include "engine/platform/Stream.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class IFileSystem
{
public:
    virtual ~IFileSystem() = default;

    // Creates the folder and its missing parents; an existing folder is fine.
    virtual void CreateDirectory(const std::filesystem::path& folder) = 0;
    virtual std::unique_ptr<InputStream> OpenRead(const std::filesystem::path& file) = 0;
    // The folder must exist (DirectoryNotFoundError otherwise).
    virtual std::unique_ptr<OutputStream> OpenWrite(const std::filesystem::path& file) = 0;
    // Deleting a missing file does nothing; a missing folder is DirectoryNotFoundError.
    virtual void Delete(const std::filesystem::path& file) = 0;
    // Names (not paths) of the regular files of `folder` matching the shell pattern ("*.data"),
    // sorted.
    virtual std::vector<std::string> List(const std::filesystem::path& folder,
                                          const std::string& pattern) = 0;
    virtual bool FileExists(const std::filesystem::path& file) = 0;
    // The file's stream, or null where FileExists would answer false: the two asked at once, for
    // a reader that looks for a file and reads it when it is there. A regular file that cannot be
    // opened throws as OpenRead does.
    virtual std::unique_ptr<InputStream> OpenReadIfFile(const std::filesystem::path& file)
    {
        return FileExists(file) ? OpenRead(file) : nullptr;
    }
    virtual bool DirectoryExists(const std::filesystem::path& folder) = 0;

    Bytes ReadAll(const std::filesystem::path& file) { return OpenRead(file)->ReadToEnd(); }
    // Create-or-replace, atomically.
    void WriteAll(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
    {
        auto out = OpenWrite(file);
        out->Write(bytes);
        out->Close();
    }
};

} // namespace Engine
