#pragma once
// The installed content packed into one file (scripts/pack-installed writes it at build time): read
// whole at start-up in one open, fstat and read, then every content file's bytes are served from
// memory. The file is outside input: it is checked fully before anything is served from it.
//
// Format (integers little-endian): "TOKISPAK", u32 version (1), u32 entry count, then per entry
// u64 offset from the start of the file, u64 size, u32 path length and the path; then the bytes.
// Every entry's bytes lie after the index and inside the file; every path is plain (not empty, no
// empty, "." or ".." part, no backslash or NUL) and appears once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class ContentPack
{
public:
    static constexpr char kMagic[8] = {'T', 'O', 'K', 'I', 'S', 'P', 'A', 'K'};
    static constexpr std::uint32_t kVersion = 1;

    // The pack in `file`, or null with `error` naming the file and what is wrong with it.
    static std::shared_ptr<const ContentPack> Open(const std::filesystem::path& file, std::string& error);

    // The bytes of the file at `normalPath` (relative to the content folder, in its normal form),
    // or none. `hash`: the path's AssetPathIndex::Hash, where the caller has it already.
    std::optional<std::string_view> Find(std::string_view normalPath) const;
    std::optional<std::string_view> Find(std::string_view normalPath, std::size_t hash) const;
    // Asks for the memory a Find of a path with this hash looks at first, so that it arrives
    // while the caller does other work (the pack's index is mostly out of the cache by then).
    void Prefetch(std::size_t hash) const
    {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
    std::size_t size() const { return count_; }
    const std::filesystem::path& file() const { return file_; }

    ContentPack(const ContentPack&) = delete;
    ContentPack& operator=(const ContentPack&) = delete;

private:
    ContentPack() = default;
    // Indexes bytes_ (size_ long); false with the problem in `error`.
    bool Index(std::string& error);

    // An entry kept in its slot, so a lookup reads one slot and then only the bytes it compares
    // and serves (all into bytes_).
    struct Slot
    {
        std::uint32_t hashBits = 0; // the hash's upper half
        std::uint32_t pathLength = 0;
        const char* path = nullptr; // null: free
        const char* bytes = nullptr;
        std::size_t size = 0;
    };
    std::filesystem::path file_;
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t count_ = 0;
    // Open-addressed by hash, a power of two long and at most half full.
    std::vector<Slot> slots_;
};

} // namespace Engine
