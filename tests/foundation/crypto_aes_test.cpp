// AES-CBC (NIST SP 800-38A vectors), the envelope cipher of AESUtils and the configured AESTool.
#include <gtest/gtest.h>

#include "crypto_test_util.h"
#include "foundation/crypto/aes_cipher.h"
#include "foundation/crypto/aes_tool.h"
#include "foundation/crypto/aes_utils.h"
#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"

namespace {

struct NistCbcCase {
    const char* name;
    const char* key;
    const char* cipher;
};

const char* kNistIv = "000102030405060708090a0b0c0d0e0f";
const char* kNistPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                         "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

class NistCbc : public testing::TestWithParam<NistCbcCase> {};

// F.2.1, F.2.3 and F.2.5: CBC with AES-128, -192 and -256 over four blocks.
TEST_P(NistCbc, EncryptsAndDecryptsThePublishedBlocks) {
    const auto& c = GetParam();
    Bytes key = FromHex(c.key), iv = FromHex(kNistIv), plain = FromHex(kNistPlain),
          cipher = FromHex(c.cipher);
    EXPECT_EQ(ToHex(AesCbcTransform(true, key, iv, plain, AesPadding::None)), c.cipher);
    EXPECT_EQ(AesCbcTransform(false, key, iv, cipher, AesPadding::None), plain);

    // The same through AESTool, whose key and IV are the bytes of its two texts.
    AESTool tool{BytesAsText(key), BytesAsText(iv), AESTool::kModeCbc, AESTool::kPaddingNone};
    EXPECT_EQ(tool.Encrypt(BytesAsText(plain)), Base64Encode(cipher));
    EXPECT_EQ(tool.Decipher(Base64Encode(cipher)), BytesAsText(plain));
}

INSTANTIATE_TEST_SUITE_P(
    Sp80038a, NistCbc,
    testing::Values(NistCbcCase{"Aes128", "2b7e151628aed2a6abf7158809cf4f3c",
                                "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
                    NistCbcCase{"Aes192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
                                "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
                                "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
                    NistCbcCase{"Aes256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                                "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"}),
    [](const auto& row) { return std::string(row.param.name); });

const std::string kKeys[] = {"0123456789abcdef", "0123456789abcdef01234567",
                             "0123456789abcdef0123456789abcdef"};

TEST(AESUtilsEnvelope, OutputDependsOnlyOnKeyAndDataAndOpensWithAPlainCbcReader) {
    for (const std::string& key : kKeys) {
        for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
            Bytes data;
            for (std::size_t i = 0; i < n; ++i)
                data.push_back(static_cast<std::uint8_t>(i * 7 + 3));
            std::string first = AESUtils::AESEncrypt(key, data);
            EXPECT_EQ(AESUtils::AESEncrypt(key, data), first) << "a fresh IV must not change the output";

            Bytes raw = Base64Decode(first);
            ASSERT_EQ(raw.size(), 16 * (n / 16 + 2)) << "n=" << n;
            // The first block is AES(key, zero block): the IV went in as the first plaintext block.
            Bytes zero(16, 0);
            Bytes keyBytes(key.begin(), key.end());
            EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 16), ReferenceAes(true, keyBytes, {}, zero, false));
            // A receiver takes that block as the IV of the rest.
            Bytes iv(raw.begin(), raw.begin() + 16), rest(raw.begin() + 16, raw.end());
            EXPECT_EQ(ReferenceAes(false, keyBytes, iv, rest, true), data) << "n=" << n;
        }
    }
}

TEST(AESUtilsEnvelope, DecryptInvertsEncrypt) {
    const std::string text =
        "{\"name\":\"paypal\",\"charge_id\":\"7\",\"note\":\"\xE5\x8E\xA8\xE6\x88\xBF\"}";
    for (const std::string& key : kKeys) {
        std::string sealed = AESUtils::AESEncrypt(key, text);
        auto opened = AESUtils::AESDecrypt(key, ToBytes(sealed));
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(*opened, text);

        // The byte form keeps the PKCS#7 padding: 1 to 16 bytes, each equal to the count.
        auto withPadding = AESUtils::AESDecryptBytes(key, ToBytes(sealed));
        ASSERT_TRUE(withPadding.has_value());
        std::size_t pad = withPadding->back();
        ASSERT_GE(pad, 1u);
        ASSERT_LE(pad, 16u);
        ASSERT_EQ(withPadding->size(), text.size() + pad);
        EXPECT_EQ(BytesAsText(Bytes(withPadding->begin(), withPadding->end() - static_cast<long>(pad))),
                  text);
        for (std::size_t i = withPadding->size() - pad; i < withPadding->size(); ++i)
            EXPECT_EQ((*withPadding)[i], pad);
    }
}

TEST(AESUtilsEnvelope, DecryptFailuresGiveNothingInsteadOfRaising) {
    std::string sealed = AESUtils::AESEncrypt(kKeys[0], std::string("hello"));
    std::string notWholeBlocks = Base64Encode(Bytes(40, 1));
    const std::pair<std::string, std::string> cases[] = {
        {"0123456789", sealed},     // a 10-byte key
        {kKeys[0], "not base64!"},  // not Base64
        {kKeys[0], "AAAA"},         // fewer than 16 bytes
        {kKeys[0], notWholeBlocks}, // 24 bytes after the IV block
    };
    for (const auto& [key, input] : cases) {
        EXPECT_NO_THROW({
            EXPECT_FALSE(AESUtils::AESDecrypt(key, ToBytes(input)).has_value()) << input;
            EXPECT_FALSE(AESUtils::AESDecryptBytes(key, ToBytes(input)).has_value()) << input;
        });
    }
    EXPECT_THROW(AESUtils::AESEncrypt("0123456789", std::string("x")), CryptoError);
}

TEST(AESUtilsEnvelope, PaddingLongerThanThePlaintextIsAFailureNotACrash) {
    // IV block + one block whose plaintext ends in 0xFF: the padding count exceeds the text.
    Bytes key(kKeys[0].begin(), kKeys[0].end());
    Bytes iv(16, 9), block(16, 0xFF);
    Bytes cipher = ReferenceAes(true, key, iv, block, false);
    Bytes sealed = iv;
    sealed.insert(sealed.end(), cipher.begin(), cipher.end());
    EXPECT_FALSE(AESUtils::AESDecrypt(kKeys[0], ToBytes(Base64Encode(sealed))).has_value());
}

TEST(AESUtilsSecondForm, RoundTripsWithAFreshIvAndRaisesOnDamage) {
    Bytes data = ToBytes("second envelope form");
    Bytes a = AESUtils::AesEncrypt2(kKeys[2], data);
    Bytes b = AESUtils::AesEncrypt2(kKeys[2], data);
    EXPECT_NE(a, b) << "the IV is random and written in front";
    EXPECT_EQ(AESUtils::AesDecrypt2(kKeys[2], a), data);
    EXPECT_EQ(AESUtils::AesDecrypt2(kKeys[2], b), data);

    // The IV is in the clear: the rest is plain CBC under it.
    Bytes raw = Base64Decode(BytesAsText(a));
    Bytes key(kKeys[2].begin(), kKeys[2].end());
    EXPECT_EQ(ReferenceAes(false, key, Bytes(raw.begin(), raw.begin() + 16),
                           Bytes(raw.begin() + 16, raw.end()), true),
              data);

    // A block that ends in 0x00 is not valid PKCS#7.
    Bytes iv(16, 1);
    Bytes bad = ReferenceAes(true, key, iv, Bytes(16, 0), false);
    Bytes sealed = iv;
    sealed.insert(sealed.end(), bad.begin(), bad.end());
    EXPECT_THROW(AESUtils::AesDecrypt2(kKeys[2], ToBytes(Base64Encode(sealed))), CryptoError);
    EXPECT_THROW(AESUtils::AesDecrypt2(kKeys[2], ToBytes("%%%%")), CryptoError);
    EXPECT_THROW(AESUtils::AesEncrypt2("short", data), CryptoError);
}

TEST(AESToolTest, DeciphersWhatAPlainCbcWriterProduced) {
    const std::string secret = "kt-sandbox-pay-secret-24";
    const std::string iv = "abcdefghij012345";
    const std::string script = "function all(){document.title='\xE5\x8E\xA8';}";
    Bytes cipher = ReferenceAes(true, Bytes(secret.begin(), secret.end()), Bytes(iv.begin(), iv.end()),
                                ToBytes(script), true);
    AESTool tool{secret, iv, AESTool::kModeCbc, AESTool::kPaddingPkcs7};
    EXPECT_EQ(tool.Decipher(Base64Encode(cipher)), script);
    EXPECT_EQ(tool.Encrypt(script), Base64Encode(cipher));
}

TEST(AESToolTest, UnusableSettingsAndInputRaise) {
    const std::string key16 = "0123456789abcdef", iv16 = "fedcba9876543210";
    const AESTool bad[] = {
        {"0123456789", iv16, AESTool::kModeCbc, AESTool::kPaddingPkcs7}, // key of 10 bytes
        {key16, "short iv", AESTool::kModeCbc, AESTool::kPaddingPkcs7},  // IV of 8 bytes
        {key16, iv16 + "x", AESTool::kModeCbc, AESTool::kPaddingPkcs7},  // IV of 17 bytes
        {key16, iv16, 2, AESTool::kPaddingPkcs7},                        // a mode other than CBC
        {key16, iv16, AESTool::kModeCbc, 3},                             // an unknown padding
    };
    for (const auto& tool : bad)
        EXPECT_THROW(tool.GetCrypto(true), CryptoError) << tool.Key << " / " << tool.IV;

    AESTool ok{key16, iv16, AESTool::kModeCbc, AESTool::kPaddingPkcs7};
    EXPECT_THROW(ok.Decipher("@@@@"), CryptoError);                     // not Base64
    EXPECT_THROW(ok.Decipher(Base64Encode(Bytes(17, 0))), CryptoError); // not whole blocks
    AESTool none{key16, iv16, AESTool::kModeCbc, AESTool::kPaddingNone};
    EXPECT_THROW(none.Encrypt("fifteen bytes!!"), CryptoError); // no padding, partial block
    // A '#' is no Base64 character: a helper whose content splits into more than two parts
    // cannot be deciphered as one.
    EXPECT_THROW(ok.Decipher(ok.Encrypt("a") + "#"), CryptoError);
}

} // namespace
