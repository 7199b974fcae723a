/*
 * Encrypts and decrypts streams with AES-256 in CBC mode through OpenSSL, in pieces of whatever
 * size the caller passes. Writing sends whole blocks on at once and leaves the padded end to
 * Close, so the output is complete only after that call. Reading decrypts into plain_, hands it
 * out from at_, and checks the length and padding once the inner stream has ended.
 */
#include "engine/platform/AesStream.h"

#include <algorithm>
#include <cstring>
#include <openssl/evp.h>

namespace Engine
{

namespace
{

constexpr std::size_t kBlock = 16;

EVP_CIPHER_CTX* NewContext(const AesKey& key, PaddingMode padding, bool encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx ||
        !EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.key.data(), key.iv.data(), encrypt ? 1 : 0))
    {
        // Freed before the throw, as no Cipher owns the context yet; OpenSSL accepts null here.
        EVP_CIPHER_CTX_free(ctx);
        throw CryptoError("AES set-up failed");
    }
    // OpenSSL does PKCS#7 itself; the other schemes are laid on blocks it sees whole.
    EVP_CIPHER_CTX_set_padding(ctx, padding == PaddingMode::PKCS7 ? 1 : 0);
    return ctx;
}

// An enum variable can hold a number outside its enumerators, for instance after a cast, and the
// switch in Close has no default.
bool ValidMode(PaddingMode padding)
{
    return padding >= PaddingMode::None && padding <= PaddingMode::ISO10126;
}

} // namespace

struct AesEncryptStream::Cipher
{
    EVP_CIPHER_CTX* ctx;
    ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
};
struct AesDecryptStream::Cipher
{
    EVP_CIPHER_CTX* ctx;
    ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
};

AesEncryptStream::AesEncryptStream(std::shared_ptr<OutputStream> inner, const AesKey& key,
                                   PaddingMode padding)
    : inner_(std::move(inner)), padding_(padding)
{
    if (!inner_) throw std::invalid_argument("AesEncryptStream: no stream to write to");
    if (!ValidMode(padding)) throw std::invalid_argument("AesEncryptStream: unknown padding mode");
    cipher_.reset(new Cipher{NewContext(key, padding, true)});
}

// Does not finish the data: a stream dropped without Close leaves its last block unwritten.
AesEncryptStream::~AesEncryptStream() = default;

void AesEncryptStream::Write(std::span<const std::uint8_t> bytes)
{
    if (closed_) throw StreamError("write to a closed AES stream");
    if (bytes.empty()) return;
    // The cipher may also release bytes held from earlier calls, hence the extra block. Two writes
    // of 10 bytes give 0 and then 16 bytes out, with 4 kept back.
    buffer_.resize(bytes.size() + kBlock);
    int n = 0;
    if (!EVP_EncryptUpdate(cipher_->ctx, buffer_.data(), &n, bytes.data(), static_cast<int>(bytes.size())))
        throw CryptoError("AES encryption failed");
    total_ += bytes.size();
    inner_->Write(std::span(buffer_.data(), static_cast<std::size_t>(n)));
}

void AesEncryptStream::Close()
{
    if (closed_) return;
    closed_ = true;
    if (!finalDone_)
    {
        std::size_t rest = total_ % kBlock;
        std::uint8_t pad[kBlock] = {};
        std::size_t padLength = 0;
        switch (padding_)
        {
        case PaddingMode::None:
            if (rest != 0)
                throw CryptoError("AES: the data to encrypt does not fill whole blocks (no padding)");
            break;
        case PaddingMode::Zeros:
            // 20 bytes get 12 zeros and 32 bytes get none. The count is not stored, so decryption
            // leaves these zeros in the data.
            padLength = rest ? kBlock - rest : 0;
            break;
        case PaddingMode::ANSIX923:
        case PaddingMode::ISO10126:
            // From 1 to 16, never 0: 20 bytes get 12 and 32 bytes get a whole block, so the last
            // byte is a pad count in either case.
            padLength = kBlock - rest;
            if (padding_ == PaddingMode::ISO10126) RandomBytes(std::span(pad, padLength - 1));
            pad[padLength - 1] = static_cast<std::uint8_t>(padLength);
            break;
        // Nothing to lay on here, since EVP_EncryptFinal_ex writes the padding block itself.
        case PaddingMode::PKCS7:
            break;
        }
        std::uint8_t out[3 * kBlock];
        int n = 0, m = 0;
        if (padLength && !EVP_EncryptUpdate(cipher_->ctx, out, &n, pad, static_cast<int>(padLength)))
            throw CryptoError("AES encryption failed");
        if (!EVP_EncryptFinal_ex(cipher_->ctx, out + n, &m)) throw CryptoError("AES encryption failed");
        inner_->Write(std::span(out, static_cast<std::size_t>(n + m)));
        finalDone_ = true;
    }
    inner_->Close();
}

AesDecryptStream::AesDecryptStream(std::shared_ptr<InputStream> inner, const AesKey& key, PaddingMode padding)
    : inner_(std::move(inner)), padding_(padding)
{
    if (!inner_) throw std::invalid_argument("AesDecryptStream: no stream to read from");
    if (!ValidMode(padding)) throw std::invalid_argument("AesDecryptStream: unknown padding mode");
    cipher_.reset(new Cipher{NewContext(key, padding, false)});
}

AesDecryptStream::~AesDecryptStream() = default;

void AesDecryptStream::Fill()
{
    std::uint8_t in[16384];
    std::size_t got = inner_->Read(in);
    if (got == 0)
    {
        innerEnded_ = true;
        return;
    }
    cipherBytes_ += got;
    // Keep what is not handed out yet, drop what is.
    plain_.erase(plain_.begin(), plain_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ = 0;
    std::size_t old = plain_.size();
    // Decryption can return up to a block more than it was given, because with PKCS7 OpenSSL holds
    // a full block back until more input or the end arrives.
    plain_.resize(old + got + kBlock);
    int n = 0;
    if (!EVP_DecryptUpdate(cipher_->ctx, plain_.data() + old, &n, in, static_cast<int>(got)))
        throw CryptoError("AES decryption failed");
    plain_.resize(old + static_cast<std::size_t>(n));
}

void AesDecryptStream::Finish()
{
    finished_ = true;
    // Empty input passes this test; with None or Zeros it yields no data, while the other modes
    // then fail for want of a padding block.
    if (cipherBytes_ % kBlock != 0) throw CryptoError("AES: the encrypted data does not fill whole blocks");
    std::uint8_t out[2 * kBlock];
    int n = 0;
    if (!EVP_DecryptFinal_ex(cipher_->ctx, out, &n))
        throw CryptoError("AES: padding is invalid and cannot be removed");
    plain_.insert(plain_.end(), out, out + n);
    if (padding_ != PaddingMode::ANSIX923 && padding_ != PaddingMode::ISO10126) return;
    std::size_t size = plain_.size() - at_;
    // The last byte is the pad count. For 20 bytes of data it is 12: ANSIX923 checks the 11 zeros
    // before it, ISO10126 has random filler and nothing to check, and 32 bytes shrink to 20.
    std::size_t count = size ? plain_.back() : 0;
    bool ok = count >= 1 && count <= kBlock && count <= size;
    if (ok && padding_ == PaddingMode::ANSIX923)
        ok = std::all_of(plain_.end() - static_cast<std::ptrdiff_t>(count), plain_.end() - 1,
                         [](std::uint8_t b) { return b == 0; });
    if (!ok) throw CryptoError("AES: padding is invalid and cannot be removed");
    plain_.resize(plain_.size() - count);
}

std::size_t AesDecryptStream::Read(std::span<std::uint8_t> into)
{
    if (closed_) throw StreamError("read from a closed AES stream");
    // With padding of our own the last block is held back until the end is known.
    bool holdBack = padding_ == PaddingMode::ANSIX923 || padding_ == PaddingMode::ISO10126;
    for (;;)
    {
        std::size_t available = plain_.size() - at_;
        // With 48 bytes decrypted only 32 may go out, as the last 16 could be the padding that
        // Finish has to remove.
        if (!finished_ && holdBack) available = available > kBlock ? available - kBlock : 0;
        // May return less than asked for; for a non-empty buffer, 0 comes only at the end of the
        // data.
        if (available > 0 || finished_)
        {
            std::size_t n = std::min(available, into.size());
            if (n) std::memcpy(into.data(), plain_.data() + at_, n);
            at_ += n;
            return n;
        }
        if (innerEnded_)
            Finish();
        else
            Fill();
    }
}

void AesDecryptStream::Close()
{
    if (closed_) return;
    closed_ = true;
    // Closing early skips Finish, so the padding of data not read to its end goes unchecked.
    inner_->Close();
}

} // namespace Engine
