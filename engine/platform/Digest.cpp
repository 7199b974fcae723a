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

// OpenSSL 3 looks a digest's implementation up (dozens of allocations) at every start of a digest
// named by EVP_sha256() or EVP_md5(); one fetched once is used as it is. Kept for the run, freed at
// exit; where a fetch fails the named one is used, which reports the failure as before.
struct FetchedDigests
{
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    FetchedDigests() = default;
    FetchedDigests(const FetchedDigests&) = delete;
    FetchedDigests& operator=(const FetchedDigests&) = delete;
    ~FetchedDigests()
    {
        EVP_MD_free(sha256);
        EVP_MD_free(md5);
    }
};

const FetchedDigests& Fetched()
{
    static const FetchedDigests digests;
    return digests;
}

const EVP_MD* Sha256Md()
{
    const EVP_MD* md = Fetched().sha256;
    return md ? md : EVP_sha256();
}

const EVP_MD* Md5Md()
{
    const EVP_MD* md = Fetched().md5;
    return md ? md : EVP_md5();
}

// A whole-buffer digest starts anew in this thread's context rather than in one made and freed
// for it (what EVP_Digest does): content checks hash bundle after bundle.
struct ThreadContext
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ThreadContext() = default;
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;
    ~ThreadContext() { EVP_MD_CTX_free(ctx); }
};

template <std::size_t N>
std::array<std::uint8_t, N> Digest(const EVP_MD* md, const void* data, std::size_t size)
{
    thread_local ThreadContext context;
    std::array<std::uint8_t, N> out{};
    unsigned int length = 0;
    if (!context.ctx || !EVP_DigestInit_ex(context.ctx, md, nullptr) ||
        !EVP_DigestUpdate(context.ctx, data, size) || !EVP_DigestFinal_ex(context.ctx, out.data(), &length) ||
        length != N)
        throw CryptoError(OpenSslError("digest failed"));
    return out;
}

} // namespace

Sha256Digest Sha256(std::span<const std::uint8_t> bytes)
{
    return Digest<32>(Sha256Md(), bytes.data(), bytes.size());
}

Sha256Digest Sha256(std::string_view text)
{
    return Digest<32>(Sha256Md(), text.data(), text.size());
}

Md5Digest Md5(std::span<const std::uint8_t> bytes)
{
    return Digest<16>(Md5Md(), bytes.data(), bytes.size());
}

Md5Digest Md5(std::string_view text)
{
    return Digest<16>(Md5Md(), text.data(), text.size());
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
    std::string text(bytes.size() * 2, '\0');
    char* at = text.data();
    for (std::uint8_t b : bytes)
    {
        *at++ = digits[b >> 4];
        *at++ = digits[b & 15];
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
        !EVP_DigestInit_ex(context_->ctx, kind_ == Kind::Sha256 ? Sha256Md() : Md5Md(), nullptr))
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
    if (!EVP_DigestInit_ex(context_->ctx, kind_ == Kind::Sha256 ? Sha256Md() : Md5Md(), nullptr))
        throw CryptoError(OpenSslError("digest start failed"));
    return hex;
}

} // namespace Engine
