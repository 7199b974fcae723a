/*
 * Packs and unpacks gzip data piece by piece between a caller and an inner stream, with one zlib
 * state and one 64 KiB buffer per stream. Written bytes are deflated into out_ and passed on;
 * Close finishes the data and closes the inner stream, so output without Close lacks its end.
 * Reading fills in_ from the inner stream and inflates straight into the caller's span, going from
 * one member to the next until the input ends.
 */
#include "engine/platform/GzipStream.h"

#include <zlib.h>

namespace Engine
{

namespace
{
constexpr int kGzipWindow = 15 + 16; // zlib's way of asking for the gzip wrapper
constexpr std::size_t kChunk = 65536;
} // namespace

struct GzipCompressStream::Z
{
    z_stream s{};
    // s starts zeroed, so when set-up was not reached or failed this finds no state and frees
    // nothing.
    ~Z() { deflateEnd(&s); }
};
struct GzipDecompressStream::Z
{
    z_stream s{};
    ~Z() { inflateEnd(&s); }
};

GzipCompressStream::GzipCompressStream(std::shared_ptr<OutputStream> inner)
    : inner_(std::move(inner)), z_(std::make_unique<Z>()), out_(kChunk)
{
    if (!inner_) throw std::invalid_argument("GzipCompressStream: no stream to write to");
    if (deflateInit2(&z_->s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw GzipError("gzip: compressor set-up failed");
}

GzipCompressStream::~GzipCompressStream() = default;

void GzipCompressStream::Deflate(int flush)
{
    int rc;
    // A full out_ may mean more is waiting: 70000 compressed bytes go out as 65536 and then 4464.
    // Z_FINISH also goes on until zlib reports the end.
    do
    {
        z_->s.next_out = out_.data();
        z_->s.avail_out = static_cast<uInt>(out_.size());
        rc = deflate(&z_->s, flush);
        // Z_BUF_ERROR is let through: it only says no progress was possible, as when the last turn
        // exactly filled out_ and nothing was left.
        if (rc == Z_STREAM_ERROR) throw GzipError("gzip: compression failed");
        std::size_t have = out_.size() - z_->s.avail_out;
        if (have) inner_->Write(std::span(out_.data(), have));
    } while (z_->s.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
}

void GzipCompressStream::Write(std::span<const std::uint8_t> bytes)
{
    if (closed_) throw StreamError("write to a closed gzip stream");
    z_->s.next_in = const_cast<Bytef*>(bytes.data());
    z_->s.avail_in = static_cast<uInt>(bytes.size());
    Deflate(Z_NO_FLUSH);
}

void GzipCompressStream::Close()
{
    if (closed_) return;
    // Set first, so a Close after a failed one does not finish the data twice.
    closed_ = true;
    z_->s.next_in = nullptr;
    z_->s.avail_in = 0;
    Deflate(Z_FINISH);
    inner_->Close();
}

GzipDecompressStream::GzipDecompressStream(std::shared_ptr<InputStream> inner)
    : inner_(std::move(inner)), z_(std::make_unique<Z>()), in_(kChunk)
{
    if (!inner_) throw std::invalid_argument("GzipDecompressStream: no stream to read from");
    if (inflateInit2(&z_->s, kGzipWindow) != Z_OK) throw GzipError("gzip: decompressor set-up failed");
}

GzipDecompressStream::~GzipDecompressStream() = default;

std::size_t GzipDecompressStream::Read(std::span<std::uint8_t> into)
{
    if (closed_) throw StreamError("read from a closed gzip stream");
    if (into.empty()) return 0;
    z_->s.next_out = into.data();
    z_->s.avail_out = static_cast<uInt>(into.size());
    // Goes on until at least one byte is out, since 0 tells the caller the end is reached; a gzip
    // header alone, for instance, yields no output.
    while (z_->s.avail_out == into.size())
    {
        if (z_->s.avail_in == 0 && !innerEnded_)
        {
            std::size_t got = inner_->Read(in_);
            if (got == 0)
                innerEnded_ = true;
            else
            {
                z_->s.next_in = in_.data();
                z_->s.avail_in = static_cast<uInt>(got);
            }
        }
        if (z_->s.avail_in == 0 && innerEnded_)
        {
            // Input may end only right after a complete member; anywhere else the data was cut
            // short, or there was none.
            if (memberEnded_ && anyMember_) break;
            throw GzipError(anyMember_ || z_->s.total_in ? "gzip: the data ends before the end of the stream"
                                                         : "gzip: no data");
        }
        // The reset keeps next_in and avail_in, so bytes already read past the finished member are
        // not lost.
        if (memberEnded_)
        {
            // Another member follows.
            if (inflateReset(&z_->s) != Z_OK) throw GzipError("gzip: decompressor reset failed");
            memberEnded_ = false;
        }
        int rc = inflate(&z_->s, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
        {
            memberEnded_ = true;
            anyMember_ = true;
        }
        else if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw GzipError(std::string("gzip: the data is not valid gzip (") +
                            (z_->s.msg ? z_->s.msg : "error") + ")");
    }
    return into.size() - z_->s.avail_out;
}

void GzipDecompressStream::Close()
{
    if (closed_) return;
    closed_ = true;
    inner_->Close();
}

Bytes GzipCompress(std::span<const std::uint8_t> bytes)
{
    auto sink = std::make_shared<MemoryOutputStream>();
    GzipCompressStream gz(sink);
    gz.Write(bytes);
    gz.Close();
    return sink->bytes();
}

Bytes GzipDecompress(std::span<const std::uint8_t> bytes)
{
    GzipDecompressStream gz(std::make_shared<MemoryInputStream>(Bytes(bytes.begin(), bytes.end())));
    return gz.ReadToEnd();
}

} // namespace Engine
