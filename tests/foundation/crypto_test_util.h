#pragma once
// Hex and block helpers for the crypto tests, plus an AES reference that calls OpenSSL directly
// so the helpers are checked against something they do not share code with.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "foundation/crypto/bytes.h"

inline Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string ToHex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::string BytesAsText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// One raw OpenSSL pass: ECB when iv is empty, else CBC; padding on or off.
inline Bytes ReferenceAes(bool encrypt, const Bytes& key, const Bytes& iv, const Bytes& in, bool padding) {
    const EVP_CIPHER* cipher = nullptr;
    bool ecb = iv.empty();
    switch (key.size()) {
    case 16:
        cipher = ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
        break;
    case 24:
        cipher = ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
        break;
    case 32:
        cipher = ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
        break;
    default:
        throw std::invalid_argument("key size");
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), ecb ? nullptr : iv.data(), encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0);
    Bytes out(in.size() + 32);
    int n = 0, total = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    total = n;
    int ok = EVP_CipherFinal_ex(ctx, out.data() + total, &n);
    EVP_CIPHER_CTX_free(ctx);
    if (ok != 1)
        throw std::runtime_error("reference AES failed");
    out.resize(static_cast<std::size_t>(total + n));
    return out;
}
