// The compressed-text form: one zlib stream at level 6 as Base64, checked against zlib's own
// one-shot reader and a hand-built stored stream, so the codec is not only tested against itself.
#include <gtest/gtest.h>

#include <zlib.h>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"
#include "foundation/crypto/zip_compress.h"

namespace {

// Checks that compressed text is a complete zlib stream which zlib's own uncompress can read, and
// that the decompressor accepts a stream assembled byte by byte. The checksum is computed here
// separately, both to verify the trailers that are written and to build one by hand. Further tests
// cover empty text, damaged streams, which have to raise CryptoError, and the limit on inflated
// size.
std::uint32_t Adler32(const std::string& data) {
    std::uint32_t a = 1, b = 0;
    // Reading as unsigned char keeps UTF-8 bytes above 0x7F positive in the sum.
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        // b adds the a just updated, so the order of these two lines matters: for "x", a is 1 +
        // 120 = 121 and b is 121, giving 0x00790079.
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

const std::string kTexts[] = {
    "x",
    "{\"code\":0,\"data\":{\"order_id\":\"paypal_1\",\"url\":\"http://127.0.0.1:18080/checkout/paypal_1\"}}",
    "\xE5\x8E\xA8\xE6\x88\xBF\xE5\xA1\x94 kitchen tower \xC3\xA9\xC3\xA8",
    std::string(100000, 'a') + "tail",
};

TEST(ZipCompress, WritesOneZlibStreamThatZlibsOwnReaderInflates) {
    for (const std::string& text : kTexts) {
        Bytes z = Base64Decode(HelperFuncs::ZipCompress(text));
        // Two header bytes and four checksum bytes are the least a stream holds, and the indexing
        // below needs them.
        ASSERT_GE(z.size(), 6u);
        EXPECT_EQ(z[0], 0x78) << "deflate with a 32K window";
        EXPECT_EQ(z[1], 0x9C) << "the default level 6 header";
        // Both bytes read as one big-endian number have to divide by 31: 0x789C is 30876, or 31 *
        // 996.
        EXPECT_EQ(((z[0] << 8) | z[1]) % 31, 0) << "header check bits";
        std::uint32_t trailer = (std::uint32_t{z[z.size() - 4]} << 24) |
                                (std::uint32_t{z[z.size() - 3]} << 16) |
                                (std::uint32_t{z[z.size() - 2]} << 8) | z[z.size() - 1];
        EXPECT_EQ(trailer, Adler32(text));

        std::string out(text.size(), '\0');
        // uncompress takes the capacity here and writes back the count produced; a stream holding
        // more than the text would not fit and fails the call.
        uLongf outSize = out.size();
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, z.data(), z.size()), Z_OK);
        out.resize(outSize);
        EXPECT_EQ(out, text);
        EXPECT_EQ(HelperFuncs::ZipDecompress(HelperFuncs::ZipCompress(text)), text);
    }
}

TEST(ZipDecompress, ReadsAStreamItDidNotWrite) {
    // A zlib stream with one stored (uncompressed) deflate block, put together by hand.
    const std::string text = "stored block, \xC3\xA9";
    Bytes z = {0x78, 0x01, 0x01};
    auto len = static_cast<std::uint16_t>(text.size());
    z.push_back(static_cast<std::uint8_t>(len & 0xFF));
    z.push_back(static_cast<std::uint8_t>(len >> 8));
    // A stored block gives its length and then the complement, low byte first: this text has 16
    // bytes, so 10 00 is followed by EF FF.
    z.push_back(static_cast<std::uint8_t>(~len & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~len >> 8) & 0xFF));
    z.insert(z.end(), text.begin(), text.end());
    std::uint32_t adler = Adler32(text);
    // The checksum goes out high byte first, the opposite order to the block length.
    for (int shift = 24; shift >= 0; shift -= 8)
        z.push_back(static_cast<std::uint8_t>(adler >> shift));
    EXPECT_EQ(HelperFuncs::ZipDecompress(Base64Encode(z)), text);
}

TEST(ZipCompress, EmptyTextStaysEmpty) {
    // Empty text has a form of its own: even a zlib stream of no data has a header and a trailer,
    // so its Base64 would not be empty.
    EXPECT_EQ(HelperFuncs::ZipCompress(""), "");
    EXPECT_EQ(HelperFuncs::ZipDecompress(""), "");
}

TEST(ZipDecompress, DamagedInputRaises) {
    std::string good = HelperFuncs::ZipCompress(kTexts[1]);
    Bytes z = Base64Decode(good);
    // Removes the four checksum bytes and the last two bytes of compressed data.
    Bytes truncated(z.begin(), z.end() - 6);
    Bytes flipped = z;
    flipped[z.size() / 2] ^= 0x55;
    Bytes badTrailer = z;
    // The compressed data stays intact here, so only the checksum comparison can reject it.
    badTrailer.back() ^= 1;
    const std::string bad[] = {"@@not base64@@", Base64Encode(truncated), Base64Encode(flipped),
                               Base64Encode(badTrailer), Base64Encode(std::string("plain text, not zlib"))};
    for (const std::string& text : bad)
        EXPECT_THROW(HelperFuncs::ZipDecompress(text), CryptoError) << text.substr(0, 30);
}

TEST(ZipDecompress, RefusesToInflatePastItsLimit) {
    std::string big(1u << 20, 'z');
    std::string packed = HelperFuncs::ZipCompress(big);
    EXPECT_LT(packed.size(), 10000u);
    // The limit is inclusive: 1048576 bytes pass with a limit of exactly that, and one less
    // raises.
    EXPECT_THROW(HelperFuncs::ZipDecompress(packed, big.size() - 1), CryptoError);
    EXPECT_EQ(HelperFuncs::ZipDecompress(packed, big.size()), big);
}

} // namespace
