#pragma once
// Digests and random bytes through OpenSSL's EVP calls. Sha256/Md5 hash whole buffers; Hasher hashes
// a stream of pieces (a download as it arrives).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine
{

class CryptoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using Sha256Digest = std::array<std::uint8_t, 32>;
using Md5Digest = std::array<std::uint8_t, 16>;

Sha256Digest Sha256(std::span<const std::uint8_t> bytes);
Sha256Digest Sha256(std::string_view text);
Md5Digest Md5(std::span<const std::uint8_t> bytes);
Md5Digest Md5(std::string_view text);
// Cryptographically strong; throws CryptoError when the generator fails.
void RandomBytes(std::span<std::uint8_t> into);
// Lower-case hexadecimal.
std::string ToHex(std::span<const std::uint8_t> bytes);

class Hasher
{
public:
    enum class Kind
    {
        Sha256,
        Md5
    };
    explicit Hasher(Kind kind = Kind::Sha256);
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void Update(std::span<const std::uint8_t> bytes);
    // The digest of everything given since construction or the last Final; starts anew.
    std::string FinalHex();

private:
    Kind kind_;
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace Engine
