/*
 * Builds and opens two Base64 envelopes around AES-CBC, each with one leading block ahead of the
 * data's ciphertext. DecryptEnvelope serves AESDecrypt and AESDecryptBytes and turns a CryptoError
 * into a log line and an empty result, while the other methods let the error reach their caller.
 * On the way back both forms are split alike: the first 16 bytes are the IV, the rest is
 * ciphertext.
 */
#include "foundation/crypto/aes_utils.h"

#include "foundation/crypto/aes_cipher.h"
#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"
#include "foundation/crypto/secure_random.h"
#include "platform/log.h"

namespace {

void LogDecryptFailure(const char* what, const std::string& reason) {
    platform::LogLine(platform::LogLevel::Error, std::string(what) + " failed: " + reason);
}

// Steps shared by both decoders: Base64 text, IV = first 16 bytes, the rest decrypted without
// removing padding.
std::optional<Bytes> DecryptEnvelope(const char* what, std::string_view key, const Bytes& base64Text) {
    try {
        Bytes decoded = Base64Decode(ToText(base64Text));
        // This check must come before the split, since the iterator range and the size subtraction
        // below both assume at least 16 bytes.
        if (decoded.size() < kAesBlockSize)
            throw CryptoError("ciphertext shorter than one block");
        Bytes iv(decoded.begin(), decoded.begin() + kAesBlockSize);
        return AesCbcTransform(false, ToBytes(key), iv, decoded.data() + kAesBlockSize,
                               decoded.size() - kAesBlockSize, AesPadding::None);
    } catch (const CryptoError& e) {
        LogDecryptFailure(what, e.what());
        return std::nullopt;
    }
}

} // namespace

std::string AESUtils::AESEncrypt(std::string_view key, std::string_view plainText) {
    // ToBytes makes the argument a Bytes, which selects the other overload; passing the view on
    // would call this one again.
    return AESEncrypt(key, ToBytes(plainText));
}

std::string AESUtils::AESEncrypt(std::string_view key, const Bytes& data) {
    Bytes keyBytes = ToBytes(key);
    Bytes iv = SecureRandomBytes(kAesBlockSize);
    Bytes plain;
    plain.reserve(iv.size() + data.size());
    // The IV must go in ahead of the data: the block it turns into is what the receiver uses as
    // the IV of the rest. Five data bytes make 21 here, 32 after padding and 44 characters as
    // Base64.
    plain.insert(plain.end(), iv.begin(), iv.end());
    plain.insert(plain.end(), data.begin(), data.end());
    return Base64Encode(AesCbcTransform(true, keyBytes, iv, plain, AesPadding::Pkcs7));
}

std::optional<std::string> AESUtils::AESDecrypt(std::string_view key, const Bytes& base64Text) {
    std::optional<Bytes> plain = DecryptEnvelope("AESDecrypt", key, base64Text);
    if (!plain)
        return std::nullopt;
    // The last byte says how many padding bytes close the text.
    std::size_t pad = plain->empty() ? 0 : plain->back();
    // Without this test the unsigned subtraction below could wrap. For five data bytes the last of
    // the 16 decrypted bytes is 11, which leaves 5.
    if (plain->empty() || pad > plain->size()) {
        LogDecryptFailure("AESDecrypt", "padding length does not fit the plaintext");
        return std::nullopt;
    }
    plain->resize(plain->size() - pad);
    return ToText(*plain);
}

std::optional<Bytes> AESUtils::AESDecryptBytes(std::string_view key, const Bytes& base64Text) {
    return DecryptEnvelope("AESDecryptBytes", key, base64Text);
}

Bytes AESUtils::AesEncrypt2(std::string_view key, const Bytes& data) {
    Bytes keyBytes = ToBytes(key);
    Bytes iv = SecureRandomBytes(kAesBlockSize);
    Bytes cipher = AesCbcTransform(true, keyBytes, iv, data, AesPadding::Pkcs7);
    Bytes joined = iv;
    joined.insert(joined.end(), cipher.begin(), cipher.end());
    return ToBytes(Base64Encode(joined));
}

Bytes AESUtils::AesDecrypt2(std::string_view key, const Bytes& data) {
    Bytes decoded = Base64Decode(ToText(data));
    if (decoded.size() < kAesBlockSize)
        throw CryptoError("AesDecrypt2: ciphertext shorter than one block");
    Bytes iv(decoded.begin(), decoded.begin() + kAesBlockSize);
    return AesCbcTransform(false, ToBytes(key), iv, decoded.data() + kAesBlockSize,
                           decoded.size() - kAesBlockSize, AesPadding::Pkcs7);
}
