#pragma once
// Test support for content packs: the packer script run over a folder, and packs written byte by
// byte (bad ones made from good ones by changing their bytes).

#include "engine/data/ContentPack.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace Engine::Testing
{

struct PackerRun
{
    int exitCode = -1;
    std::string output; // its stdout and stderr
};

// scripts/pack-installed over `content` into `out` (the test binary is built with their paths).
inline PackerRun RunPacker(const std::filesystem::path& content, const std::filesystem::path& out)
{
    const std::string command = std::string("\"") + TOKIS_PYTHON + "\" \"" + TOKIS_PACK_SCRIPT + "\" \"" +
                                out.string() + "\" \"" + content.string() + "\" 2>&1";
    PackerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[512];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        run.output.append(chunk, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline void PutLittleEndian(std::string& bytes, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i, value >>= 8)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
}

// A pack of `entries` (path, bytes) in the order given, laid out as scripts/pack-installed lays
// one out: the header at 0, entry i's record at RecordAt(i), the bytes after the index.
struct PackBytes
{
    std::vector<std::pair<std::string, std::string>> entries;

    static constexpr std::size_t kHeader = 16;
    static constexpr std::size_t kRecord = 20;
    std::size_t RecordAt(std::size_t i) const
    {
        std::size_t at = kHeader;
        for (std::size_t j = 0; j < i; ++j)
            at += kRecord + entries[j].first.size();
        return at;
    }
    std::string Bytes() const
    {
        std::string bytes(ContentPack::kMagic, sizeof ContentPack::kMagic);
        bytes.resize(RecordAt(entries.size()));
        PutLittleEndian(bytes, 8, ContentPack::kVersion, 4);
        PutLittleEndian(bytes, 12, entries.size(), 4);
        std::size_t offset = bytes.size();
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            const std::size_t at = RecordAt(i);
            PutLittleEndian(bytes, at, offset, 8);
            PutLittleEndian(bytes, at + 8, entries[i].second.size(), 8);
            PutLittleEndian(bytes, at + 16, entries[i].first.size(), 4);
            bytes.replace(at + kRecord, entries[i].first.size(), entries[i].first);
            offset += entries[i].second.size();
        }
        for (const auto& entry : entries)
            bytes += entry.second;
        return bytes;
    }
};

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace Engine::Testing
