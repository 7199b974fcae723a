#include "engine/platform/Digest.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace Engine
{

namespace
{

std::string OpenSslError(const char* what)
{
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return std::string(what) + ": " + text;
}

template <std::size_t N>
std::array<std::uint8_t, N> Digest(const EVP_MD* md, const void* data, std::size_t size)
{
    std::array<std::uint8_t, N> out{};
    unsigned int length = 0;
    if (!EVP_Digest(data, size, out.data(), &length, md, nullptr) || length != N)
        throw CryptoError(OpenSslError("digest failed"));
    return out;
}

} // namespace

Sha256Digest Sha256(std::span<const std::uint8_t> bytes)
{
    return Digest<32>(EVP_sha256(), bytes.data(), bytes.size());
}

Sha256Digest Sha256(std::string_view text)
{
    return Digest<32>(EVP_sha256(), text.data(), text.size());
}

Md5Digest Md5(std::span<const std::uint8_t> bytes)
{
    return Digest<16>(EVP_md5(), bytes.data(), bytes.size());
}

Md5Digest Md5(std::string_view text)
{
    return Digest<16>(EVP_md5(), text.data(), text.size());
}

void RandomBytes(std::span<std::uint8_t> into)
{
    if (into.empty()) return;
    if (RAND_bytes(into.data(), static_cast<int>(into.size())) != 1)
        throw CryptoError(OpenSslError("random bytes failed"));
}

std::string ToHex(std::span<const std::uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes)
    {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

struct Hasher::Context
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Hasher::Hasher(Kind kind) : kind_(kind), context_(std::make_unique<Context>())
{
    if (!context_->ctx ||
        !EVP_DigestInit_ex(context_->ctx, kind_ == Kind::Sha256 ? EVP_sha256() : EVP_md5(), nullptr))
        throw CryptoError(OpenSslError("digest start failed"));
}

Hasher::~Hasher() = default;

void Hasher::Update(std::span<const std::uint8_t> bytes)
{
    if (!EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size()))
        throw CryptoError(OpenSslError("digest update failed"));
}

std::string Hasher::FinalHex()
{
    std::uint8_t out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_DigestFinal_ex(context_->ctx, out, &length)) throw CryptoError(OpenSslError("digest failed"));
    std::string hex = ToHex(std::span(out, length));
    if (!EVP_DigestInit_ex(context_->ctx, kind_ == Kind::Sha256 ? EVP_sha256() : EVP_md5(), nullptr))
        throw CryptoError(OpenSslError("digest start failed"));
    return hex;
}

} // namespace Engine
