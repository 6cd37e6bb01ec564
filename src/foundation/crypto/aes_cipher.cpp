/*
 * Checks the sizes, then sends the whole input through one OpenSSL context: set-up, padding
 * choice, update and final. Failures raise CryptoError, so a caller gets the full result or none.
 */
#include "foundation/crypto/aes_cipher.h"

#include <climits>
#include <memory>
#include <string>

#include <openssl/evp.h>

#include "foundation/crypto/crypto_error.h"

namespace {

const EVP_CIPHER* CipherForKey(std::size_t keySize) {
    switch (keySize) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        throw CryptoError("AES key must be 16, 24 or 32 bytes, not " + std::to_string(keySize));
    }
}

// Lets unique_ptr free the context on the throwing paths as well.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

Bytes AesCbcTransform(bool encrypt, const Bytes& key, const Bytes& iv, const std::uint8_t* data,
                      std::size_t size, AesPadding padding) {
    const EVP_CIPHER* cipher = CipherForKey(key.size());
    if (iv.size() != kAesBlockSize)
        throw CryptoError("AES IV must be 16 bytes, not " + std::to_string(iv.size()));
    // OpenSSL takes the length as an int; the margin leaves room for the added block.
    if (size > static_cast<std::size_t>(INT_MAX) - 2 * kAesBlockSize)
        throw CryptoError("AES input too large");
    // Partial blocks are accepted just when encrypting with PKCS#7, where 20 bytes grow to 32.
    if ((padding == AesPadding::None || !encrypt) && size % kAesBlockSize != 0)
        throw CryptoError("AES input of " + std::to_string(size) + " bytes is not a whole number of blocks");

    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw CryptoError("AES set-up failed");
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding == AesPadding::Pkcs7 ? 1 : 0);

    // One spare block for the padding: 16 bytes encrypt to 32 with PKCS#7.
    Bytes out(size + kAesBlockSize);
    int written = 0;
    int total = 0;
    if (size > 0 && EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(size)) != 1)
        throw CryptoError("AES transform failed");
    total = written;
    // Writes behind the update's output. Decrypting empty input with PKCS#7 fails here, as there
    // is no padding to read.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &written) != 1)
        throw CryptoError(encrypt ? "AES transform failed" : "AES padding is invalid");
    total += written;
    out.resize(static_cast<std::size_t>(total));
    return out;
}
