/*
 * Implements the shared drain loop of input streams and the two streams kept in memory.
 */
#include "engine/platform/Stream.h"

#include <algorithm>
#include <cstring>

namespace Engine
{

// Relies on Read returning 0 only at the end, so short reads merely add loop turns. If Read
// throws, Close is not reached.
Bytes InputStream::ReadToEnd()
{
    Bytes all;
    std::uint8_t chunk[16384];
    for (std::size_t n; (n = Read(chunk)) > 0;)
        all.insert(all.end(), chunk, chunk + n);
    Close();
    return all;
}

std::size_t MemoryInputStream::Read(std::span<std::uint8_t> into)
{
    if (closed_) throw StreamError("read from a closed memory stream");
    // Clamped to what is left, so at the end n is 0.
    std::size_t n = std::min(into.size(), bytes_.size() - at_);
    if (n) std::memcpy(into.data(), bytes_.data() + at_, n);
    at_ += n;
    return n;
}

void MemoryOutputStream::Write(std::span<const std::uint8_t> bytes)
{
    if (closed_) throw StreamError("write to a closed memory stream");
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

} // namespace Engine
