/*
 * Reads, writes, lists and deletes files through POSIX calls and turns failures into the file
 * system's own exception types. A write goes to a temporary file beside the target; Close flushes
 * it, renames it over the target and flushes the folder, so the old content stays under its name
 * until the rename. Dropping the stream without Close removes the temporary. Failed opens, reads,
 * writes and deletes pass through Throw, which looks at the parent folder to choose the error's
 * kind.
 */
#include "engine/platform/DiskFileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{

namespace
{

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    // A bare name such as "save.data" has an empty parent, which stat and open would reject.
    std::filesystem::path parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

bool IsDirectory(const std::filesystem::path& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The error for a failed call on `path`: a missing file where its folder stands is FileNotFound, a
// missing (or not-a-folder) parent is DirectoryNotFound, anything else is plain.
[[noreturn]] void Throw(const char* what, const std::filesystem::path& path, int error)
{
    std::string text = fmt::format("{0} '{1}': {2}", what, path.string(), std::strerror(error));
    // For "plain/f" where plain is a file the call gives ENOTDIR, and the parent check makes that
    // DirectoryNotFoundError. ENOTDIR under a parent that is a folder falls through to the plain
    // error.
    if (error == ENOENT || error == ENOTDIR)
    {
        if (!IsDirectory(FolderOf(path))) throw DirectoryNotFoundError(text);
        if (error == ENOENT) throw FileNotFoundError(text);
    }
    throw FileSystemError(text);
}

// A rename changes the folder's entries, not the file's data, so the new name is sure to outlast a
// crash only once the folder itself is flushed.
void SyncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Throw("cannot open the folder", folder, errno);
    int rc = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (rc != 0) Throw("cannot flush the folder", folder, error);
}

class FileInput : public InputStream
{
public:
    FileInput(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    ~FileInput() override { Close(); }
    std::size_t Read(std::span<std::uint8_t> into) override
    {
        if (fd_ < 0) throw StreamError("read from a closed file: " + path_.string());
        for (;;)
        {
            ssize_t n = ::read(fd_, into.data(), into.size());
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) Throw("cannot read", path_, errno);
        }
    }
    void Close() override
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool IsClosed() const override { return fd_ < 0; }

private:
    int fd_;
    std::filesystem::path path_;
};

// Writes into "<name>.tmp-<pid>-<n>" beside the target and renames it over the target on Close.
class AtomicFileOutput : public OutputStream
{
public:
    AtomicFileOutput(std::filesystem::path target) : target_(std::move(target))
    {
        static std::atomic<unsigned> counter{0};
        temp_ = target_;
        // The process id and the counter keep writers of one target apart, and O_EXCL refuses a
        // name already taken. Being in the target's folder keeps the temporary on the same file
        // system, which rename requires.
        temp_ += fmt::format(".tmp-{0}-{1}", ::getpid(), counter++);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0) Throw("cannot create", target_, errno);
    }
    ~AtomicFileOutput() override { Abandon(); }
    void Write(std::span<const std::uint8_t> bytes) override
    {
        if (closed_) throw StreamError("write to a closed file: " + target_.string());
        const std::uint8_t* p = bytes.data();
        std::size_t left = bytes.size();
        // write may take only a part: of 10 bytes with 4 taken, p moves on by 4 and 6 are left for
        // the next turn.
        while (left > 0)
        {
            ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
            {
                // Abandon closes and unlinks, which may change errno, so it is read first.
                int error = errno;
                Abandon();
                Throw("cannot write", target_, error);
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    using OutputStream::Write;
    void Close() override
    {
        if (closed_) return;
        // The data must be on the disk before the rename; otherwise a power cut could leave the
        // target's name on an empty or partial file.
        if (::fsync(fd_) != 0)
        {
            int error = errno;
            Abandon();
            Throw("cannot flush", target_, error);
        }
        int rc = ::close(fd_);
        // Cleared even when close failed, so that Abandon does not close the same number a second
        // time.
        fd_ = -1;
        if (rc != 0)
        {
            int error = errno;
            Abandon();
            Throw("cannot close", target_, error);
        }
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
        {
            int error = errno;
            Abandon();
            Throw("cannot replace", target_, error);
        }
        // Set before the folder is flushed: the temporary's name is gone and the target replaced,
        // so if SyncFolder throws there is nothing left to undo.
        closed_ = true;
        SyncFolder(FolderOf(target_));
    }
    bool IsClosed() const override { return closed_; }

private:
    void Abandon()
    {
        if (closed_) return;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
        closed_ = true;
    }

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool closed_ = false;
};

} // namespace

void DiskFileSystem::CreateDirectory(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !IsDirectory(folder))
        throw FileSystemError(fmt::format("cannot create the folder '{0}': {1}", folder.string(),
                                          ec ? ec.message() : "a file stands in its place"));
}

std::unique_ptr<InputStream> DiskFileSystem::OpenRead(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Throw("cannot open", file, errno);
    struct stat st;
    // open with O_RDONLY succeeds on a folder too; it is the later read that would fail.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    {
        ::close(fd);
        throw FileSystemError(fmt::format("cannot open '{0}': it is a folder", file.string()));
    }
    return std::make_unique<FileInput>(fd, file);
}

std::unique_ptr<InputStream> DiskFileSystem::OpenReadIfFile(const std::filesystem::path& file)
{
    // Opened without a stat first. Not blocking: a named pipe at the path is no file, not a wait
    // for a writer; on a regular file the flag changes nothing.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        // Read before FileExists, whose stat may change errno. No regular file at the path gives
        // null; one that is there but cannot be opened, for want of permission say, throws.
        const int error = errno;
        if (!FileExists(file)) return nullptr;
        Throw("cannot open", file, error);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileInput>(fd, file);
}

std::unique_ptr<OutputStream> DiskFileSystem::OpenWrite(const std::filesystem::path& file)
{
    return std::make_unique<AtomicFileOutput>(file);
}

void DiskFileSystem::Delete(const std::filesystem::path& file)
{
    if (::unlink(file.c_str()) == 0) return;
    int error = errno;
    // Already gone counts as deleted, but only while the folder stands; a missing folder goes on
    // to Throw and becomes DirectoryNotFoundError.
    if (error == ENOENT && IsDirectory(FolderOf(file))) return;
    Throw("cannot delete", file, error);
}

std::vector<std::string> DiskFileSystem::List(const std::filesystem::path& folder, const std::string& pattern)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
    {
        std::string text = fmt::format("cannot list '{0}': {1}", folder.string(), ec.message());
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
            throw DirectoryNotFoundError(text);
        throw FileSystemError(text);
    }
    std::vector<std::string> names;
    for (const auto& entry : it)
    {
        std::string name = entry.path().filename().string();
        // FNM_PERIOD keeps names with a leading dot out of "*"; a pattern must spell that dot out.
        // Links to regular files are listed, as is_regular_file follows them.
        if (entry.is_regular_file(ec) && ::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0)
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool DiskFileSystem::FileExists(const std::filesystem::path& file)
{
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DiskFileSystem::DirectoryExists(const std::filesystem::path& folder)
{
    return IsDirectory(folder);
}

} // namespace Engine
