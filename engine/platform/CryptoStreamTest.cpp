// gzip, AES and the digests together: they are used as one chain.
#include "engine/platform/AesStream.h"
#include "engine/platform/Digest.h"
#include "engine/platform/GzipStream.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace Engine
{
namespace
{

// Takes two digits at a time, so "6bc1" gives 0x6b, 0xc1. A last digit without a partner is
// dropped, and writing the bound as i + 1 keeps an empty text from underflowing.
Bytes FromHex(std::string_view hex)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Runs the whole text through an encrypting stream into memory. Pieces of 7 bytes never line up
// with the 16-byte blocks for long: 40 bytes go as five sevens and a five. Empty text makes no
// Write call at all, so its output comes from Close alone.
Bytes Encrypt(const Bytes& plain, const AesKey& key, PaddingMode padding)
{
    auto sink = std::make_shared<MemoryOutputStream>();
    AesEncryptStream aes(sink, key, padding);
    // In uneven pieces, so blocks straddle writes.
    for (std::size_t at = 0; at < plain.size(); at += 7)
        aes.Write(std::span(plain).subspan(at, std::min<std::size_t>(7, plain.size() - at)));
    // The last block is written here, so the sink may be read only afterwards. For
    // PaddingMode::None this is also where a partial block throws.
    aes.Close();
    EXPECT_TRUE(sink->IsClosed());
    return sink->bytes();
}

// Reads to the end because padding is checked only there; a shorter read could miss the error.
Bytes Decrypt(const Bytes& cipher, const AesKey& key, PaddingMode padding)
{
    AesDecryptStream aes(std::make_shared<MemoryInputStream>(cipher), key, padding);
    return aes.ReadToEnd();
}

TEST(Digest, KnownVectors)
{
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ToHex(Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // A default Hasher computes SHA-256, and feeding "a" then "bc" must equal hashing "abc" in one
    // go.
    Hasher h;
    h.Update(Bytes{'a'});
    h.Update(Bytes{'b', 'c'});
    EXPECT_EQ(h.FinalHex(), ToHex(Sha256("abc")));
    EXPECT_EQ(h.FinalHex(), ToHex(Sha256(""))); // starts anew
    Bytes a(32), b(32);
    RandomBytes(a);
    RandomBytes(b);
    // Two 32-byte draws match by chance once in 2^256, so equal buffers mean nothing random was
    // written.
    EXPECT_NE(a, b);
}

// Whole-buffer digests share one context per thread: each must start clean whatever came
// before it, a digest of the other kind, a longer input or an empty one.
TEST(Digest, EachWholeBufferDigestStartsAnewInTheSharedContext)
{
    struct Case
    {
        bool sha256;
        std::string text;
        const char* hex;
    };
    const std::string million(1000000, 'a');
    // The order matters: the kinds alternate, an empty text follows the million-byte one, and
    // "abc" comes back last, so leftovers from the digest before would show.
    const std::vector<Case> cases = {
        {true, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {false, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {true, million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {true, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {false, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {false, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {true, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    // The second round makes the first case follow the last, which adds the step of one SHA-256
    // right after another.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
        {
            // The same content goes through both the text and the byte overloads, which must
            // agree.
            const Bytes bytes(c.text.begin(), c.text.end());
            EXPECT_EQ(c.sha256 ? ToHex(Sha256(c.text)) : ToHex(Md5(c.text)), c.hex) << c.text.size();
            EXPECT_EQ(c.sha256 ? ToHex(Sha256(bytes)) : ToHex(Md5(bytes)), c.hex) << c.text.size();
        }
}

TEST(Digest, HexIsTwoLowerCaseDigitsPerByteInOrder)
{
    EXPECT_EQ(ToHex(Bytes{}), "");
    // 0x0f checks that the leading zero is kept, and 0xf0 beside it that the high digit comes
    // first.
    EXPECT_EQ(ToHex(Bytes{0x00, 0xff, 0x0f, 0xf0, 0x9a}), "00ff0ff09a");
}

// The expected block belongs to one exact key and vector, so both are filled in directly rather
// than hashed from phrases. Without padding, 16 bytes in must give 16 bytes out.
TEST(AesStream, MatchesTheStandardVector)
{
    AesKey key;
    Bytes k = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    std::copy(k.begin(), k.end(), key.key.begin());
    std::copy(iv.begin(), iv.end(), key.iv.begin());
    Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    EXPECT_EQ(ToHex(Encrypt(plain, key, PaddingMode::None)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    // PKCS#7 of a whole block adds a block of sixteen 16s.
    EXPECT_EQ(Encrypt(plain, key, PaddingMode::PKCS7).size(), 32u);
}

// The lengths sit around the block edges: empty, one short of a block, exactly one, one over, and
// a text of many blocks.
TEST(AesStream, EveryPaddingRoundTripsAtEveryLength)
{
    AesKey key = AesKey::FromPhrases("primaryKey", "secondKy");
    struct Case
    {
        PaddingMode padding;
        bool keepsZeros;
    };
    // PaddingMode::None is left out, since it would throw for the lengths that are not whole
    // blocks.
    for (Case c : {Case{PaddingMode::PKCS7, false}, Case{PaddingMode::Zeros, true},
                   Case{PaddingMode::ANSIX923, false}, Case{PaddingMode::ISO10126, false}})
        for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 40u, 20000u})
        {
            Bytes plain(n);
            // The bytes vary with position and wrap at 256 (i = 36 gives 253, i = 37 gives 4), so
            // swapped or repeated blocks would be noticed.
            for (std::size_t i = 0; i < n; ++i)
                plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
            Bytes cipher = Encrypt(plain, key, c.padding);
            EXPECT_EQ(cipher.size() % 16, 0u);
            Bytes back = Decrypt(cipher, key, c.padding);
            // With n = 15, Zeros gives back 16 bytes and the last is cut off here. The min stops
            // resize from growing a result that came back too short.
            if (c.keepsZeros) back.resize(std::min(back.size(), n)); // zeros are left in place
            EXPECT_EQ(back, plain) << static_cast<int>(c.padding) << " at " << n;
        }
}

TEST(AesStream, BadInputThrows)
{
    AesKey key = AesKey::FromPhrases("a", "b");
    // Shares the secondary phrase, so the vector is the same and only the key differs.
    AesKey other = AesKey::FromPhrases("c", "b");
    Bytes cipher = Encrypt(Bytes(100, 'x'), key, PaddingMode::PKCS7);
    // A wrong key can yield valid-looking padding by chance, but with fixed phrases and text the
    // outcome is the same on every run.
    EXPECT_THROW(Decrypt(cipher, other, PaddingMode::PKCS7), CryptoError); // wrong key: bad padding
    // 100 bytes pad to 112, and cutting 3 leaves 109, which is six blocks and 13 bytes.
    Bytes cut(cipher.begin(), cipher.end() - 3);
    EXPECT_THROW(Decrypt(cut, key, PaddingMode::PKCS7), CryptoError); // not whole blocks
    // Five bytes padded with zeros end in 0, which is no valid ANSIX923 count.
    EXPECT_THROW(Decrypt(Encrypt(Bytes(5, 'x'), key, PaddingMode::Zeros), key, PaddingMode::ANSIX923),
                 CryptoError);
    EXPECT_THROW(Encrypt(Bytes(5, 'x'), key, PaddingMode::None), CryptoError);
    // 9 matches no enumerator, and the constructor itself must refuse it before anything is
    // written.
    EXPECT_THROW(AesEncryptStream(std::make_shared<MemoryOutputStream>(), key, static_cast<PaddingMode>(9)),
                 std::invalid_argument);
}

TEST(GzipStream, RoundTripsAndIsPlainGzip)
{
    std::string text(100000, 'a');
    // Breaks up the run of one letter: position 13 becomes 'n', position 26 is 'a' again.
    for (std::size_t i = 0; i < text.size(); i += 13)
        text[i] = static_cast<char>('a' + i % 26);
    Bytes packed = GzipCompress(Bytes(text.begin(), text.end()));
    // A ten-byte header and an eight-byte trailer are the least a gzip member can have. ASSERT
    // stops the test here, so the indexing below stays in range.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1f);
    EXPECT_EQ(packed[1], 0x8b);
    EXPECT_EQ(packed[2], 8); // deflate
    Bytes back = GzipDecompress(packed);
    EXPECT_EQ(std::string(back.begin(), back.end()), text);
    // zlib's own one-shot reader agrees.
    std::string viaZlib(text.size(), '\0');
    z_stream z{};
    // 31 is the largest window, 15, plus 16, which tells zlib to accept a gzip wrapper and nothing
    // else.
    inflateInit2(&z, 31);
    z.next_in = packed.data();
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(viaZlib.data());
    z.avail_out = static_cast<uInt>(viaZlib.size());
    // Z_STREAM_END comes only after zlib has matched the checksum and length in the trailer.
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    inflateEnd(&z);
    EXPECT_EQ(viaZlib, text);
    EXPECT_TRUE(GzipDecompress(GzipCompress({})).empty());
}

TEST(GzipStream, BadInputThrows)
{
    Bytes packed = GzipCompress(Bytes(1000, 'q'));
    // The last four bytes hold the length, so the compressed data is whole and only the trailer is
    // short.
    Bytes cut(packed.begin(), packed.end() - 4);
    Bytes damaged = packed;
    // Index 12 lies beyond the ten fixed header bytes, so the signature still matches and the
    // damage has to be found later.
    damaged[12] ^= 0xff;
    EXPECT_THROW(GzipDecompress(cut), GzipError);
    EXPECT_THROW(GzipDecompress(damaged), GzipError);
    EXPECT_THROW(GzipDecompress(Bytes{'{', '}'}), GzipError);
    // Empty input is an error, unlike the compressed form of an empty text, which unpacks to
    // nothing.
    EXPECT_THROW(GzipDecompress({}), GzipError);
}

// Text goes through gzip, then AES, into memory. Closing only the top layer must finish the
// compressed data, pad the last block and close the sink, in that order.
TEST(StreamChain, EncryptionOverCompressionClosesDownToTheBottom)
{
    AesKey key = AesKey::FromPhrases("primaryKey", "secondKy");
    auto file = std::make_shared<MemoryOutputStream>();
    auto aes = std::make_shared<AesEncryptStream>(file, key);
    GzipCompressStream gz(aes);
    gz.Write(std::string_view("\xEF\xBB\xBF{\"keyedData\":[]}"));
    gz.Close();
    EXPECT_TRUE(aes->IsClosed());
    EXPECT_TRUE(aes->HasFlushedFinalBlock());
    EXPECT_TRUE(file->IsClosed());
    gz.Close(); // twice: nothing

    // Reading undoes the layers from the outside in, so decryption sits beneath decompression.
    auto in = std::make_shared<AesDecryptStream>(std::make_shared<MemoryInputStream>(file->bytes()), key);
    Bytes back = GzipDecompressStream(in).ReadToEnd();
    EXPECT_EQ(std::string(back.begin(), back.end()), "\xEF\xBB\xBF{\"keyedData\":[]}");
    // The layers in the other order fail.
    auto wrong = std::make_shared<GzipDecompressStream>(std::make_shared<MemoryInputStream>(file->bytes()));
    // The gzip layer meets ciphertext first, so the failure is a GzipError and never gets as far
    // as the padding check.
    EXPECT_THROW(AesDecryptStream(wrong, key).ReadToEnd(), GzipError);
}

} // namespace
} // namespace Engine
