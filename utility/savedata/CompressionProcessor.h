#pragma once
// gzip (RFC 1952) at zlib's default level. Reading stops with Engine::StreamError once the
// decompressed bytes pass maxDecompressedBytes, so a small crafted file cannot fill the memory.

#include "utility/savedata/DataProcessorBase.h"

#include <cstdint>

namespace Norvale::SaveData
{

class CompressionProcessor final : public DataProcessorBase
{
public:
    std::int64_t maxDecompressedBytes = 8 * 1024 * 1024;

    template <class V> void Fields(V& v) { v("maxDecompressedBytes", maxDecompressedBytes); }

    std::shared_ptr<Engine::InputStream> LoadData(std::shared_ptr<Engine::InputStream> input) override;
    std::shared_ptr<Engine::OutputStream> SaveData(std::shared_ptr<Engine::OutputStream> output) override;
};

} // namespace Norvale::SaveData
