#pragma once
// One whole AES-CBC pass through OpenSSL: the shared engine of AESUtils and AESTool. The key
// must be 16, 24 or 32 bytes (AES-128, -192, -256) and the IV 16 bytes.
#include <cstddef>
#include <cstdint>

#include "foundation/crypto/bytes.h"

enum class AesPadding { None, Pkcs7 };

constexpr std::size_t kAesBlockSize = 16;

// Encrypts or decrypts size bytes at data. Raises CryptoError for a bad key or IV size, input
// that is not whole blocks where padding cannot fix it, or broken PKCS#7 padding.
Bytes AesCbcTransform(bool encrypt, const Bytes& key, const Bytes& iv, const std::uint8_t* data,
                      std::size_t size, AesPadding padding);
inline Bytes AesCbcTransform(bool encrypt, const Bytes& key, const Bytes& iv, const Bytes& data,
                             AesPadding padding) {
    return AesCbcTransform(encrypt, key, iv, data.data(), data.size(), padding);
}
