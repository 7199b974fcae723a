#pragma once
// gzip (RFC 1952) as stream layers, through zlib. The writer compresses at zlib's default level
// and writes the trailer on Close; the reader decompresses one or more members and throws
// GzipError for data that is not gzip, is damaged or ends early.

#include "engine/platform/Stream.h"

#include <memory>

namespace Engine
{

class GzipError : public StreamError
{
public:
    using StreamError::StreamError;
};

class GzipCompressStream : public OutputStream
{
public:
    explicit GzipCompressStream(std::shared_ptr<OutputStream> inner);
    ~GzipCompressStream() override;
    void Write(std::span<const std::uint8_t> bytes) override;
    using OutputStream::Write;
    void Close() override;
    bool IsClosed() const override { return closed_; }

private:
    void Deflate(int flush);
    struct Z;
    std::shared_ptr<OutputStream> inner_;
    std::unique_ptr<Z> z_;
    Bytes out_;
    bool closed_ = false;
};

class GzipDecompressStream : public InputStream
{
public:
    explicit GzipDecompressStream(std::shared_ptr<InputStream> inner);
    ~GzipDecompressStream() override;
    std::size_t Read(std::span<std::uint8_t> into) override;
    void Close() override;
    bool IsClosed() const override { return closed_; }

private:
    struct Z;
    std::shared_ptr<InputStream> inner_;
    std::unique_ptr<Z> z_;
    Bytes in_;
    bool innerEnded_ = false;
    bool memberEnded_ = false;
    bool anyMember_ = false;
    bool closed_ = false;
};

// Whole-buffer forms.
Bytes GzipCompress(std::span<const std::uint8_t> bytes);
Bytes GzipDecompress(std::span<const std::uint8_t> bytes);

} // namespace Engine
