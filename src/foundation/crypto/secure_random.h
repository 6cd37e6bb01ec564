#pragma once
// Bytes from the operating system's cryptographically secure generator (through OpenSSL).
#include <cstddef>

#include "foundation/crypto/bytes.h"

// Raises CryptoError when the generator cannot deliver.
Bytes SecureRandomBytes(std::size_t count);
