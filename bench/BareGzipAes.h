#pragma once
// The bare baseline of a save's packing: gzip then AES-256-CBC straight through zlib and OpenSSL,
// with no streams between them, for benches that set the engine's streams beside it.

#include "engine/platform/AesStream.h"
#include "engine/platform/Stream.h"

#include <cstddef>
#include <openssl/evp.h>
#include <zlib.h>

namespace Bench
{

inline Engine::Bytes BareGzipAes(const void* plain, std::size_t size, const Engine::AesKey& key)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    Engine::Bytes packed(deflateBound(&z, static_cast<uLong>(size)) + 32);
    z.next_in = static_cast<Bytef*>(const_cast<void*>(plain));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.key.data(), key.iv.data());
    Engine::Bytes cipher(packed.size() + 16);
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, cipher.data(), &n, packed.data(), static_cast<int>(packed.size()));
    EVP_EncryptFinal_ex(ctx, cipher.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    cipher.resize(static_cast<std::size_t>(n + m));
    return cipher;
}

} // namespace Bench
