#pragma once
// The compressed-text form of server answers: one zlib stream (RFC 1950 around deflate, level 6)
// of the UTF-8 text, as Base64.
#include <cstddef>
#include <string>
#include <string_view>

namespace HelperFuncs {

// Empty text stays empty without touching the codec.
std::string ZipCompress(std::string_view text);

// Inverse of ZipCompress. Raises CryptoError for malformed Base64, a corrupt or truncated stream,
// or an inflated text larger than maxOutputBytes (a guard against tiny inputs that inflate to
// gigabytes).
constexpr std::size_t kZipDecompressLimit = 64u << 20;
std::string ZipDecompress(std::string_view base64, std::size_t maxOutputBytes = kZipDecompressLimit);

} // namespace HelperFuncs
