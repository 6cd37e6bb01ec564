/*
 * Hashes a text in one OpenSSL call and spells the digest in hexadecimal; the public methods
 * differ only in the algorithm and letter case they hand to one shared helper.
 */
#include "foundation/crypto/digest.h"

#include <openssl/evp.h>

#include "foundation/crypto/crypto_error.h"

namespace {

std::string HexDigest(const EVP_MD* md, std::string_view text, bool upper) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // On success size holds the digest's real length, so the loop below stops before the buffer's
    // unset tail.
    if (EVP_Digest(text.data(), text.size(), digest, &size, md, nullptr) != 1)
        throw CryptoError("digest failed");
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High four bits first, so a small byte keeps its leading zero: 10 gives "0A".
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

} // namespace

std::string Digest::Hash(std::string_view text) {
    return HexDigest(EVP_sha1(), text, true);
}

std::string Digest::GetMD5x2(std::string_view text) {
    return HexDigest(EVP_md5(), text, false);
}

std::string Digest::GetMD5X2(std::string_view text) {
    return HexDigest(EVP_md5(), text, true);
}

std::string Digest::Sha256(std::string_view text) {
    return HexDigest(EVP_sha256(), text, false);
}
