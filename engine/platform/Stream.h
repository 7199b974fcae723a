#pragma once
// Byte streams for the platform's I/O layers (files, gzip, AES). A layer wraps the stream beneath it
// and shares its ownership; closing a layer finishes it (the gzip trailer, the last AES block) into
// the stream beneath and closes that one too, down to the file. Closing twice does nothing; a write
// or read after close throws StreamError.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

using Bytes = std::vector<std::uint8_t>;

class StreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class InputStream
{
public:
    virtual ~InputStream() = default;
    // Up to into.size() bytes; 0 only at the end of the stream.
    virtual std::size_t Read(std::span<std::uint8_t> into) = 0;
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;

    // Everything left, then closes the stream.
    Bytes ReadToEnd();
};

class OutputStream
{
public:
    virtual ~OutputStream() = default;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;

    void Write(std::string_view text)
    {
        Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
};

class MemoryInputStream : public InputStream
{
public:
    explicit MemoryInputStream(Bytes bytes) : bytes_(std::move(bytes)) {}
    explicit MemoryInputStream(std::string_view text) : bytes_(text.begin(), text.end()) {}
    std::size_t Read(std::span<std::uint8_t> into) override;
    void Close() override { closed_ = true; }
    bool IsClosed() const override { return closed_; }

private:
    Bytes bytes_;
    std::size_t at_ = 0;
    bool closed_ = false;
};

// Collects what is written; the bytes stay readable after Close.
class MemoryOutputStream : public OutputStream
{
public:
    void Write(std::span<const std::uint8_t> bytes) override;
    using OutputStream::Write;
    void Close() override { closed_ = true; }
    bool IsClosed() const override { return closed_; }
    const Bytes& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    Bytes bytes_;
    bool closed_ = false;
};

} // namespace Engine
