/*
 * Puts gzip layers around save streams: a compressor alone for writing, and for reading a
 * decompressor with a byte counter on top that ends an oversized read with an exception.
 */
#include "utility/savedata/CompressionProcessor.h"

#include "engine/data/AssetTypeRegistry.h"
#include "engine/platform/GzipStream.h"

#include <string>

namespace Norvale::SaveData
{
namespace
{

class CappedInputStream final : public Engine::InputStream
{
public:
    CappedInputStream(std::shared_ptr<Engine::InputStream> inner, std::int64_t cap)
        : inner_(std::move(inner)), cap_(cap)
    {
    }
    std::size_t Read(std::span<std::uint8_t> into) override
    {
        std::size_t n = inner_->Read(into);
        read_ += static_cast<std::int64_t>(n);
        // Exactly cap_ bytes are allowed: with a cap of 100 the read that reaches 101 throws. A
        // negative cap turns the limit off.
        if (cap_ >= 0 && read_ > cap_)
            throw Engine::StreamError("the decompressed save data is larger than the limit of " +
                                      std::to_string(cap_) + " bytes");
        return n;
    }
    void Close() override { inner_->Close(); }
    bool IsClosed() const override { return inner_->IsClosed(); }

private:
    std::shared_ptr<Engine::InputStream> inner_;
    std::int64_t cap_;
    std::int64_t read_ = 0;
};

} // namespace

std::shared_ptr<Engine::InputStream>
CompressionProcessor::LoadData(std::shared_ptr<Engine::InputStream> input)
{
    // The counter sits outside the decompressor, so it measures what comes out and not the size of
    // the file. The limit is copied here; changing maxDecompressedBytes later does not affect this
    // stream.
    return std::make_shared<CappedInputStream>(
        std::make_shared<Engine::GzipDecompressStream>(std::move(input)), maxDecompressedBytes);
}

std::shared_ptr<Engine::OutputStream>
CompressionProcessor::SaveData(std::shared_ptr<Engine::OutputStream> output)
{
    return std::make_shared<Engine::GzipCompressStream>(std::move(output));
}

} // namespace Norvale::SaveData

TOKIS_ASSET(Norvale::SaveData::CompressionProcessor, "Norvale.SaveData.CompressionProcessor");
