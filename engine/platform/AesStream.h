#pragma once
// AES-256-CBC as stream layers, through OpenSSL's EVP calls. The key is 32 bytes and the
// initialisation vector 16; only the ciphertext is written (no header, no vector, no length).
//
// Padding of the last block (values as stored in settings):
// - None: the plain text must fill whole blocks; otherwise Close throws CryptoError.
// - PKCS7: n bytes of value n (1..16); always added, checked and removed on decrypt.
// - Zeros: zero bytes up to a whole block, none when the text already fills one. Decrypting cannot
//   tell them from the text, so they stay in the output.
// - ANSIX923: n-1 zero bytes then n; checked (count and zeros) and removed.
// - ISO10126: n-1 random bytes then n; the count checked, the bytes removed.
// Decrypting data that is not whole blocks, or whose padding does not check (a wrong key, as a
// rule), throws CryptoError at the end of the stream.

#include "engine/platform/Digest.h"
#include "engine/platform/Stream.h"

#include <memory>

namespace Engine
{

enum class PaddingMode
{
    None = 1,
    PKCS7 = 2,
    Zeros = 3,
    ANSIX923 = 4,
    ISO10126 = 5
};

struct AesKey
{
    Sha256Digest key;
    Md5Digest iv;
    // The key is the SHA-256 of the primary phrase's bytes, the vector the MD5 of the secondary's.
    static AesKey FromPhrases(std::string_view primary, std::string_view secondary)
    {
        return {Sha256(primary), Md5(secondary)};
    }
};

class AesEncryptStream : public OutputStream
{
public:
    AesEncryptStream(std::shared_ptr<OutputStream> inner, const AesKey& key,
                     PaddingMode padding = PaddingMode::PKCS7);
    ~AesEncryptStream() override;
    void Write(std::span<const std::uint8_t> bytes) override;
    using OutputStream::Write;
    // Pads and writes the last block, then closes the stream beneath.
    void Close() override;
    bool IsClosed() const override { return closed_; }
    // The last block has been written (Close got that far).
    bool HasFlushedFinalBlock() const { return finalDone_; }

private:
    struct Cipher;
    std::shared_ptr<OutputStream> inner_;
    std::unique_ptr<Cipher> cipher_;
    PaddingMode padding_;
    std::uint64_t total_ = 0;
    Bytes buffer_;
    bool finalDone_ = false;
    bool closed_ = false;
};

class AesDecryptStream : public InputStream
{
public:
    AesDecryptStream(std::shared_ptr<InputStream> inner, const AesKey& key,
                     PaddingMode padding = PaddingMode::PKCS7);
    ~AesDecryptStream() override;
    std::size_t Read(std::span<std::uint8_t> into) override;
    void Close() override;
    bool IsClosed() const override { return closed_; }

private:
    void Fill();
    void Finish();
    struct Cipher;
    std::shared_ptr<InputStream> inner_;
    std::unique_ptr<Cipher> cipher_;
    PaddingMode padding_;
    Bytes plain_;
    std::size_t at_ = 0;
    std::uint64_t cipherBytes_ = 0;
    bool innerEnded_ = false;
    bool finished_ = false;
    bool closed_ = false;
};

} // namespace Engine
