/*
 * Turns the textual settings of an AESTool into a checked one-direction transform and runs text
 * through it. Encrypt goes from text to bytes, cipher and Base64; Decipher goes the opposite way.
 * Both call GetCrypto afresh, so a change to the public fields takes effect at the next call and
 * is checked there.
 */
#include "foundation/crypto/aes_tool.h"

#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"

Bytes AESTransform::TransformFinalBlock(const Bytes& input) const {
    return AesCbcTransform(encrypt, key, iv, input, padding);
}

AESTransform AESTool::GetCrypto(bool encrypt) const {
    if (Model != kModeCbc)
        throw CryptoError("AESTool: unsupported cipher mode code " + std::to_string(Model));
    AesPadding padding;
    if (Padding == kPaddingNone)
        padding = AesPadding::None;
    else if (Padding == kPaddingPkcs7)
        padding = AesPadding::Pkcs7;
    else
        throw CryptoError("AESTool: unsupported padding code " + std::to_string(Padding));
    Bytes keyBytes = ToBytes(Key);
    // The count is in bytes, not characters: 16 characters of which one takes two UTF-8 bytes make
    // 17 and are refused.
    if (keyBytes.size() != 16 && keyBytes.size() != 24 && keyBytes.size() != 32)
        throw CryptoError("AESTool: key must be 16, 24 or 32 bytes, not " + std::to_string(keyBytes.size()));
    Bytes ivBytes = ToBytes(IV);
    if (ivBytes.size() != kAesBlockSize)
        throw CryptoError("AESTool: IV must be 16 bytes, not " + std::to_string(ivBytes.size()));
    return AESTransform(encrypt, std::move(keyBytes), std::move(ivBytes), padding);
}

std::string AESTool::Encrypt(std::string_view text) const {
    return Base64Encode(GetCrypto(true).TransformFinalBlock(ToBytes(text)));
}

std::string AESTool::Decipher(std::string_view base64) const {
    return ToText(GetCrypto(false).TransformFinalBlock(Base64Decode(base64)));
}
