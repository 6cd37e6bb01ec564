#pragma once
// Raised by the crypto, digest and compression helpers: bad key or IV sizes, malformed Base64,
// broken padding, corrupt zlib data. Callers catch it and log.
#include <stdexcept>
#include <string>

class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(const std::string& what) : std::runtime_error(what) {}
};
