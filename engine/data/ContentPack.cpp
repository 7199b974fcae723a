/*
 * Reads a packed content file into one buffer, checks it, and serves lookups by path out of that
 * buffer. Open reads the bytes, then Index checks the header, the extent of the index and every
 * entry before it fills a hash table whose slots point into the buffer. The order matters, because
 * RecordAt checks no bounds and relies on the walk that finds the index's end. A pack that fails
 * at any step is dropped, so callers get a fully indexed one or null. The views Find returns last
 * only as long as the pack.
 */
#include "engine/data/ContentPack.h"

#include "engine/data/AssetPathIndex.h"
#include "engine/data/Resources.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{

namespace
{

// 8 bytes of magic, 4 of version and 4 of count make 16, which is why Index reads the version at 8
// and the count at 12.
constexpr std::size_t kHeaderSize = sizeof ContentPack::kMagic + 4 + 4;
constexpr std::size_t kRecordSize = 8 + 8 + 4; // offset, size, path length; the path follows

// Goes from the highest byte down, so the result does not depend on the machine's byte order: the
// bytes 02 01 give 0x0102, or 258. The cast keeps bytes above 0x7f from being sign-extended.
std::uint64_t LittleEndian(const char* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(p[i]);
    return value;
}

// An index record at `at` (whose record and path lie inside the file), and where the next starts.
struct Record
{
    std::uint64_t offset;
    std::uint64_t length;
    std::string_view path;
};
// Moves `at` on to the next record: a first record at 16 with a 14-byte path leaves it at 16 + 20
// + 14 = 50.
Record RecordAt(const char* bytes, std::size_t& at)
{
    const auto pathLength = static_cast<std::size_t>(LittleEndian(bytes + at + 16, 4));
    const Record record{LittleEndian(bytes + at, 8), LittleEndian(bytes + at + 8, 8),
                        std::string_view(bytes + at + kRecordSize, pathLength)};
    at += kRecordSize + pathLength;
    return record;
}

// A path from the file as it can be shown in an error line: control bytes as \xNN.
std::string Printable(std::string_view path)
{
    std::string shown;
    for (char c : path)
    {
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes;
        // unsigned, they pass through and UTF-8 names stay readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            shown += fmt::format("\\x{:02x}", byte);
        else
            shown += c;
    }
    return shown;
}

// The whole file in one open, fstat and read; false with the problem in `error`.
bool ReadWhole(const std::filesystem::path& file, std::unique_ptr<char[]>& bytes, std::size_t& size,
               std::string& error)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here, before fstat can
    // refuse it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        error = fmt::format("cannot be opened: {}", std::strerror(errno));
        return false;
    }
    struct stat status;
    bool read = false;
    if (::fstat(fd, &status) != 0)
        error = fmt::format("cannot be read: {}", std::strerror(errno));
    else if (!S_ISREG(status.st_mode))
        error = "is not a regular file";
    else
    {
        size = static_cast<std::size_t>(status.st_size);
        bytes = std::make_unique_for_overwrite<char[]>(size);
        std::size_t got = 0;
        // One read may return less than asked for, so it goes on until the size from fstat is
        // reached.
        while (got < size)
        {
            const ssize_t n = ::read(fd, bytes.get() + got, size - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
            {
                error = fmt::format("cannot be read: {}", std::strerror(errno));
                break;
            }
            // End of file before that size: the file has become shorter since fstat.
            if (n == 0)
            {
                error = fmt::format("short read: {} of {} bytes", got, size);
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        // An empty file counts as read; Index then refuses it as too short.
        read = got == size;
    }
    ::close(fd);
    return read;
}

} // namespace

std::shared_ptr<const ContentPack> ContentPack::Open(const std::filesystem::path& file, std::string& error)
{
    // std::make_shared cannot reach the private constructor.
    std::shared_ptr<ContentPack> pack(new ContentPack);
    pack->file_ = file;
    std::string problem;
    // Index runs only once the whole file is in memory, and `error` is left alone on success.
    if (!ReadWhole(file, pack->bytes_, pack->size_, problem) || !pack->Index(problem))
    {
        error = fmt::format("content pack '{}' {}", file.string(), problem);
        return nullptr;
    }
    return pack;
}

bool ContentPack::Index(std::string& error)
{
    const char* const bytes = bytes_.get();
    if (size_ < kHeaderSize)
    {
        error = fmt::format("is too short for a content pack: {} bytes", size_);
        return false;
    }
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
    {
        error = "is not a content pack: wrong magic";
        return false;
    }
    const std::uint64_t version = LittleEndian(bytes + 8, 4);
    if (version != kVersion)
    {
        error = fmt::format("is of version {}, this game reads version {}", version, kVersion);
        return false;
    }
    const std::uint64_t count = LittleEndian(bytes + 12, 4);
    // Each entry takes at least a record: a count the file cannot hold is not believed.
    if (count > (size_ - kHeaderSize) / kRecordSize)
    {
        error = fmt::format("has a truncated index: {} entries do not fit in {} bytes", count, size_);
        return false;
    }
    // The index's end first: every entry's bytes must lie after it.
    std::size_t at = kHeaderSize;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // `at` stays within size_, as each step is checked before it is taken, so the subtraction
        // cannot wrap. The path length is read only if its record fits.
        const bool recordFits = size_ - at >= kRecordSize;
        const std::uint64_t pathLength = recordFits ? LittleEndian(bytes + at + 16, 4) : 0;
        if (!recordFits || pathLength > size_ - at - kRecordSize)
        {
            error =
                fmt::format("has a truncated index: entry {} of {} ends past the end of the file", i, count);
            return false;
        }
        at += kRecordSize + pathLength;
    }
    const std::size_t indexEnd = at;
    // Every entry checked before any is entered, so the first bad one is named whatever follows.
    at = kHeaderSize;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const auto [offset, length, path] = RecordAt(bytes, at);
        if (!Detail::PlainContentPath(path))
        {
            error = fmt::format("has entry {} with the path '{}', which is not a plain content path", i,
                                Printable(path));
            return false;
        }
        // No sum that could overflow.
        if (offset < indexEnd || offset > size_ || length > size_ - offset)
        {
            error = fmt::format("has entry {} ('{}') with {} bytes at offset {}, outside the file's data "
                                "(bytes {} to {})",
                                i, Printable(path), length, offset, indexEnd, size_);
            return false;
        }
    }
    // The smallest power of two from 16 up that is at least twice the count: 8 entries get 16
    // slots, 9 get 32. The free slots are what ends a probe, and a power of two lets a mask stand
    // in for the remainder.
    std::size_t slotCount = 16;
    while (slotCount < 2 * count)
        slotCount *= 2;
    slots_.assign(slotCount, Slot{});
    std::vector<std::uint64_t> entryOfSlot(slotCount); // for the error that names a path twice
    at = kHeaderSize;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const auto [offset, length, path] = RecordAt(bytes, at);
        const std::size_t hash = AssetPathIndex::Hash(path);
        // The low bits pick the slot; the upper half is kept in it as a quick test for Find.
        std::size_t slot = hash & (slotCount - 1);
        // Equal paths have equal hashes and so probe the same slots, which means a repeat meets
        // the first one before any free slot.
        for (; slots_[slot].path; slot = (slot + 1) & (slotCount - 1))
            if (std::string_view(slots_[slot].path, slots_[slot].pathLength) == path)
            {
                error = fmt::format("has the path '{}' twice (entries {} and {})", Printable(path),
                                    entryOfSlot[slot], i);
                return false;
            }
        slots_[slot] = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(path.size()),
                        path.data(), bytes + offset, static_cast<std::size_t>(length)};
        entryOfSlot[slot] = i;
    }
    count_ = count;
    return true;
}

std::optional<std::string_view> ContentPack::Find(std::string_view normalPath) const
{
    return Find(normalPath, AssetPathIndex::Hash(normalPath));
}

// `hash` must be that of normalPath by AssetPathIndex::Hash, or a path that is in the pack may be
// missed.
std::optional<std::string_view> ContentPack::Find(std::string_view normalPath, std::size_t hash) const
{
    // With no slots the mask would wrap around to the largest value.
    if (slots_.empty()) return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    const auto hashBits = static_cast<std::uint32_t>(hash >> 32);
    // Entries are never removed, so the first free slot proves that the path is not in the pack.
    for (std::size_t i = hash & mask; slots_[i].path; i = (i + 1) & mask)
    {
        const Slot& slot = slots_[i];
        if (slot.hashBits != hashBits || slot.pathLength != normalPath.size()) continue;
        // Almost surely the file: its bytes are fetched while its path is compared.
        __builtin_prefetch(slot.bytes);
        // Different paths can share a hash, so the path itself decides. A file of zero bytes gives
        // an empty view, not nullopt.
        if (std::memcmp(slot.path, normalPath.data(), normalPath.size()) == 0)
            return std::string_view(slot.bytes, slot.size);
    }
    return std::nullopt;
}

} // namespace Engine
