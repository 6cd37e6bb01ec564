// Base64, SHA-1 and MD5 against the published vectors of RFC 4648, RFC 3174 and RFC 1321.
#include <gtest/gtest.h>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"
#include "foundation/crypto/digest.h"

namespace {

// Compares the Base64 helpers and the SHA-1, SHA-256 and MD5 functions with fixed pairs of input
// and expected text. The table tests loop over their rows with non-fatal checks, so one bad row
// does not hide the ones after it, and the streamed input tells which row failed. The letter case
// of a digest is part of the contract: SHA-1 comes out in uppercase, SHA-256 in lowercase, and MD5
// has a function for each.
struct Base64Case {
    const char* plain;
    const char* encoded;
};

TEST(Base64, Rfc4648VectorsBothWays) {
    // The lengths 0 to 6 reach each padding form twice or more: one byte left over gives two
    // characters and "==", two bytes give three and "=", and a multiple of three gives none.
    const Base64Case cases[] = {{"", ""},
                                {"f", "Zg=="},
                                {"fo", "Zm8="},
                                {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="},
                                {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(HelperFuncs::StringToBase64String(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(HelperFuncs::Base64StringToString(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, EveryByteValueRoundTripsAndWidensToInts) {
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    std::string text = Base64Encode(all);
    // A line break inserted into the long output would fail here too, since only the alphabet and
    // '=' are allowed.
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(Base64Decode(text), all);
    // Bytes from 128 up must widen without a sign: 0x80 becomes 128, not -128.
    std::vector<int> ints = HelperFuncs::Base64StringToInt32s(text);
    // Fatal, because the loop below indexes 256 elements.
    ASSERT_EQ(ints.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(ints[static_cast<std::size_t>(i)], i);
}

TEST(Base64, TextIsEncodedAsUtf8) {
    // The bits of C3 A9 regroup as 110000, 111010 and 1001 plus two zero bits: 48, 58 and 36,
    // which are 'w', '6' and 'k'.
    EXPECT_EQ(HelperFuncs::StringToBase64String("\xC3\xA9"), "w6k="); // é
    EXPECT_EQ(HelperFuncs::Base64StringToString("w6k="), "\xC3\xA9");
}

TEST(Base64, MalformedTextRaises) {
    // The last three carry bits before their padding that no byte takes ("Zh==" would decode as
    // "Zg==" does, "Zm9=" as "Zm8=").
    const char* bad[] = {"Zg=", "Z===",   "Zm9v!A==", "Zm 9v", "=Zm9", "Zg==Zg==",
                         "Zm9", "Zm9v\n", "Zm=v",     "Zh==",  "Zm9=", "SGVsbG8gV29ybGR="};
    for (const char* text : bad)
        EXPECT_THROW(Base64Decode(text), CryptoError) << text;
}

struct DigestCase {
    std::string text;
    const char* sha1;
};

TEST(Hash, Rfc3174Sha1VectorsInUppercase) {
    std::string million(1000000, 'a');
    std::string tenTimes;
    for (int i = 0; i < 10; ++i)
        tenTimes += "0123456701234567012345670123456701234567012345670123456701234567";
    // The 56-byte text leaves no room for the marker and length in its 64-byte block, so padding
    // spills into a second. The 640-byte text fills ten blocks exactly, so its padding needs an
    // eleventh.
    const DigestCase cases[] = {
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {million, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {tenTimes, "DEA356A2CDDD90C7A7ECEDC5EBB563934F460452"},
        // Non-ASCII text hashes its UTF-8 bytes.
        {"\xC3\xA9", "BF15BE717AC1B080B4F1C456692825891FF5073D"},
    };
    // The cut keeps a failure on the million-letter row readable.
    for (const auto& c : cases)
        EXPECT_EQ(Digest::Hash(c.text), c.sha1) << c.text.substr(0, 20);
}

TEST(Sha256, Fips180VectorsInLowercase) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, sha256] : cases)
        EXPECT_EQ(Digest::Sha256(text), sha256) << text;
}

TEST(Md5, Rfc1321VectorsInBothCases) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"\xE5\x8E\xA8\xE6\x88\xBF\xE5\xA1\x94 kitchen", "0211f5e635c165e2e8af33be819f7049"},
    };
    for (const auto& [text, md5] : cases) {
        EXPECT_EQ(Digest::GetMD5x2(text), md5) << text;
        // Uppercase is derived from the same row, so the two forms can differ in nothing but case.
        std::string upper = md5;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(Digest::GetMD5X2(text), upper) << text;
    }
}

} // namespace
