#pragma once
// A configured AES cipher built once per use: key and IV are texts taken as their UTF-8 bytes.
// The payment centre hands out page scripts encrypted this way.
#include <string>
#include <string_view>
#include <utility>

#include "foundation/crypto/aes_cipher.h"
#include "foundation/crypto/bytes.h"

// One direction of an AESTool: each TransformFinalBlock call is a complete, independent pass.
class AESTransform {
public:
    AESTransform(bool encrypt, Bytes key, Bytes iv, AesPadding padding)
        : encrypt(encrypt), key(std::move(key)), iv(std::move(iv)), padding(padding) {}
    Bytes TransformFinalBlock(const Bytes& input) const;

private:
    bool encrypt;
    Bytes key;
    Bytes iv;
    AesPadding padding;
};

struct AESTool {
    static constexpr int kModeCbc = 1;
    static constexpr int kPaddingNone = 1;
    static constexpr int kPaddingPkcs7 = 2;

    std::string Key; // 16, 24 or 32 bytes as UTF-8
    std::string IV;  // exactly 16 bytes as UTF-8
    int Model = kModeCbc;
    int Padding = kPaddingPkcs7;

    // Raises CryptoError for a key, IV, mode or padding code it cannot use.
    AESTransform GetCrypto(bool encrypt) const;
    // Base64 of the encrypted UTF-8 text.
    std::string Encrypt(std::string_view text) const;
    // UTF-8 text of the decrypted Base64 input.
    std::string Decipher(std::string_view base64) const;
};
