/*
 * Fills a new byte vector from OpenSSL's generator or raises CryptoError.
 */
#include "foundation/crypto/secure_random.h"

#include <climits>

#include <openssl/rand.h>

#include "foundation/crypto/crypto_error.h"

Bytes SecureRandomBytes(std::size_t count) {
    Bytes out(count);
    // RAND_bytes takes its length as an int, so a larger count would not survive the cast.
    if (count > static_cast<std::size_t>(INT_MAX))
        throw CryptoError("too many random bytes asked for");
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        throw CryptoError("the secure random generator failed");
    return out;
}
