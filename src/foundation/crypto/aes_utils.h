#pragma once
// AES-CBC helpers of the encrypted request envelope. Keys are texts used as their UTF-8 bytes
// and must be 16, 24 or 32 bytes long.
//
// The envelope cipher (AESEncrypt) draws a random IV and feeds it through the encryptor as the
// first plaintext block, ahead of the data; the IV itself is never written in the clear. The
// first ciphertext block is then always AES(key, zero block), and a receiver that takes the
// first 16 ciphertext bytes as the IV of the rest gets exactly the data back. The output
// therefore depends only on key and data.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/crypto/bytes.h"

class AESUtils {
public:
    // Every AES operation here runs in CBC mode (the mode code of CBC).
    static constexpr int cipherMode = 1;

    // Base64 text of AES-CBC/PKCS#7 over (IV, data); 16 x (floor(n / 16) + 2) bytes before Base64.
    static std::string AESEncrypt(std::string_view key, std::string_view plainText);
    static std::string AESEncrypt(std::string_view key, const Bytes& data);

    // Inverse of AESEncrypt. base64Text holds the Base64 text as bytes. Nothing on failure (the
    // failure is logged): a bad key size, text that is not Base64, fewer than 16 bytes, a
    // ciphertext that is not whole blocks, or a padding length longer than the plaintext.
    static std::optional<std::string> AESDecrypt(std::string_view key, const Bytes& base64Text);
    // The decrypted bytes with the padding still on them.
    static std::optional<Bytes> AESDecryptBytes(std::string_view key, const Bytes& base64Text);

    // Second envelope form: UTF-8 bytes of Base64(IV followed by AES-CBC/PKCS#7 ciphertext). Both
    // raise CryptoError on failure.
    static Bytes AesEncrypt2(std::string_view key, const Bytes& data);
    static Bytes AesDecrypt2(std::string_view key, const Bytes& data);
};
